#!/usr/bin/env bash
# Runs the x64 Windows tests under Wine: the GoogleTest programs
# (windows-unit) and the shipped programs' import check and end-to-end tests
# (windows). Meant to run inside one xvfb-run: the wineserver must share the
# display with kelo's windows. Arguments go to both ctest runs.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
wine_prefix_ready
wine_server_stop
wine_server_start
ctest --preset windows-unit "$@"
unit=$?
ctest --preset windows "$@"
shipped=$?
wine_server_stop
[ $unit -eq 0 ] && [ $shipped -eq 0 ]
