#!/usr/bin/env bash
# kelo started with a program path that holds a double quote: the quote would
# end the quoted path early and hand the rest to the program as arguments.
# The launch is refused like a failed one (one line "Running %s with params
# %s failed.", no survey), and the program, present under the name before the
# quote, never runs.
# Usage: kelo_launch_quote.sh <kelo.exe> <kelo-launch-probe.exe> <kelo-poke.exe>
source "$(dirname "$0")/kelo_lib.sh"

cp "$PROBE_EXE" "$WORK/probe.exe"
expect_failed_launch "$(unix_to_wine "$WORK/probe.exe")\" injected-arg \"" "/S"
[ -f "$WORK/kelo-probe.txt" ] && fail "the program was started: $(tr '\n' ' ' <"$WORK/kelo-probe.txt")"
echo "PASS"
