#!/usr/bin/env bash
# Runs a Windows program under the build tree's Wine prefix; used by CTest as
# the cross-compiling emulator. Exit code is the program's.
set -u
source "$(dirname "$0")/wine-env.sh"
wine_prefix_ready
exec wine "$@"
