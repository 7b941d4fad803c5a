#!/usr/bin/env bash
# Configures and builds both presets: build/native (Linux) and build/windows
# (MinGW-w64). Programs land in build/<preset>/bin/.
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in native windows; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
done
