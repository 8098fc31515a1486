#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, when missing;
# with "fuzz", those the fuzz build needs as well (clang and the libFuzzer
# runtime).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev lua5.4 liblua5.4-dev libsqlite3-dev
  libcairo2-dev libfontconfig-dev libfreetype-dev zlib1g-dev fonts-liberation2
  python3-olefile poppler-utils qpdf
)
fuzz_packages=(
  clang libclang-rt-14-dev
)
if [ "${1:-}" = "fuzz" ]; then
  packages+=("${fuzz_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
