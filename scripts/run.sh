#!/usr/bin/env bash
# Installs what the build needs, builds the velmira command and runs it in the caller's folder:
# on the built-in default scenario, or with the options given, passed on as they are (see:
# bash scripts/run.sh --help), so relative paths count from where the script is called. The
# report folder is velmira-report/ at the repository's root unless --out (-o) names another;
# velmira prints its path. What the build says goes to standard error.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh" >&2
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target velmira >&2
out=(--out "$root/velmira-report")
for arg in "$@"; do
  case "$arg" in
    --out | --out=* | -o | -o?*) out=() ;;
  esac
done
exec "$root/build/app/velmira" "${out[@]}" "$@"
