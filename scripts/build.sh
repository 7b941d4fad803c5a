#!/usr/bin/env bash
# Configures and builds every preset that the tests use: build/native (Linux),
# build/windows (the shipped x64 programs and their end-to-end tests),
# build/windows-unit (the x64 GoogleTest programs) and build/windows-x86 (the
# shipped x86 programs, built and checked only). Programs land in
# build/<preset>/bin/.
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in native windows windows-unit windows-x86; do
  # A build folder configured with a toolchain file that has since been
  # renamed cannot be configured again: start that one afresh.
  for toolchain in $(sed -n 's/^include("\(.*\)")$/\1/p' build/"$preset"/CMakeFiles/*/CMakeSystem.cmake 2>/dev/null); do
    [ -f "$toolchain" ] || rm -rf "build/$preset/CMakeCache.txt" "build/$preset/CMakeFiles"
  done
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
done
