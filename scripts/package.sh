#!/usr/bin/env bash
# Makes the release packages: builds the shipped programs of both Windows
# presets (windows: x64, windows-x86: x86) and zips each with the usage guide
# and SHA256SUMS into
#   dist/arkivo-kelo-<version>-windows-x64.zip
#   dist/arkivo-kelo-<version>-windows-x86.zip
# The version is the CMake project version. The same commit gives the same
# bytes in any folder (scripts/check-reproducible.sh checks it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
for preset in windows windows-x86; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target release_package -j 2
done
(cd dist && sha256sum arkivo-kelo-*-windows-x64.zip arkivo-kelo-*-windows-x86.zip)
