#!/usr/bin/env bash
# Installs the Debian packages the build needs; does nothing (quietly) when all are present.
#   scripts/install-deps.sh [fuzz]    fuzz: also clang with libFuzzer for the fuzz build
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libxml2-dev libmujs-dev libcairo2-dev libpango1.0-dev fonts-wqy-microhei
  libjpeg62-turbo-dev libpng-dev nlohmann-json3-dev libcli11-dev
  libasan8 libubsan1   # g++'s sanitizer runtimes, for the sanitizer run of the tests
  chromium             # the report test opens a run's report in a real browser, headless
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
$sudo_cmd apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
