#!/usr/bin/env bash
# README command 2: installs what is missing, builds both presets and runs
# every test: natively, then the Windows build under Wine and Xvfb.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh || exit 1
bash scripts/build.sh || exit 1

ctest --preset native
native=$?
source scripts/wine-env.sh
wine_prefix_ready  # made before the display, so its server is gone by then
xvfb-run -a -s "-screen 0 1024x768x24" bash scripts/windows-tests.sh
windows=$?
[ $native -eq 0 ] && [ $windows -eq 0 ]
