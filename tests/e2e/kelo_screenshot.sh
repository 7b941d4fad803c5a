#!/usr/bin/env bash
# Not a test: a screenshot of kelo's dialog, for a look at its layout.
# Needs a display shared with the wineserver (run under xvfb-run).
# Usage: kelo_screenshot.sh <kelo.exe> <kelo-launch-probe.exe> <kelo-poke.exe> <out.png> [message]
source "$(dirname "$0")/kelo_lib.sh"

OUT=$(readlink -m "$4")
start_kelo "$WORK" "${5:-Uninstalling the suite, please wait ...}"
wait_kelo_window
sleep 1
import -window root "$OUT" || fail "import failed"
close_kelo
echo "$OUT"
