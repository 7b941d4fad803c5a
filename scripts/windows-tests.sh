#!/usr/bin/env bash
# Runs the Windows build's tests under Wine. Meant to run inside one
# xvfb-run: the wineserver must share the display with kelo's windows.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
wine_prefix_ready
wine_server_stop
wine_server_start
ctest --preset windows "$@"
rc=$?
wine_server_stop
exit $rc
