#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz/ and runs one of them.
#   scripts/fuzz.sh TARGET [SECONDS] [libFuzzer option...]
# TARGET is one of fuzz_settings fuzz_gbk_text fuzz_html fuzz_layout fuzz_jpeg fuzz_bmp fuzz_scenario
# fuzz_markup_cache.
# New inputs go to build-fuzz/corpus/TARGET (the committed seeds in fuzz/corpus/TARGET stay
# as they are); a finding is written to build-fuzz/findings/ and stops the run.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS] [libFuzzer option...]}
seconds=${2:-1800}
shift $(( $# >= 2 ? 2 : 1 ))
scripts/install-deps.sh fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMIRA_FUZZ=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=TRUE >/dev/null
cmake --build build-fuzz --target "$target"
mkdir -p "build-fuzz/corpus/$target" build-fuzz/findings
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
exec "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=20 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target-" "$@" \
  "build-fuzz/corpus/$target" "fuzz/corpus/$target"
