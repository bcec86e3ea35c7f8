#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMIRA_WERROR="${VELMIRA_WERROR:-OFF}" >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j"$(nproc)"
