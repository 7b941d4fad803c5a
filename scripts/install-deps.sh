#!/usr/bin/env bash
# Brings a Debian 12 machine to a state that builds and tests both programs.
# Idempotent: installs only what is missing and says nothing when all is there.
set -euo pipefail

packages=(
  g++ cmake ninja-build make
  libgtest-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64
  g++-mingw-w64-i686-win32 binutils-mingw-w64-i686
  wine64 wine
  xvfb xauth x11-apps imagemagick
  python3 zip
)
# The libraries bench/compare_bench measures ours against (optional: a missing one is left out).
packages+=(libpugixml-dev librapidxml-dev libtinyxml2-dev libinih-dev libsimpleini-dev libicu-dev pkg-config)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
