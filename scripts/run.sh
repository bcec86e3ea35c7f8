#!/usr/bin/env bash
# Installs what the build needs, builds the velmira command and runs it: on the built-in default
# scenario, or with the options given (see: bash scripts/run.sh --help). The report folder is
# velmira-report/ at the repository's root unless --out names another; velmira prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target velmira
exec build/app/velmira --out velmira-report "$@"
