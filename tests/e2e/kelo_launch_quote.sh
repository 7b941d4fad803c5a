#!/usr/bin/env bash
# kelo started with a program path that holds a double quote: the quote would
# end the quoted path early and hand the rest to the program as arguments.
# The launch is refused: one line "Running %s with params %s failed.", no
# survey, and the program (present under the name before the quote) never
# runs.
# Usage: kelo_launch_quote.sh <kelo.exe> <kelo-launch-probe.exe> <kelo-poke.exe>
source "$(dirname "$0")/kelo_lib.sh"

cp "$PROBE_EXE" "$WORK/probe.exe"
PROGRAM="$(unix_to_wine "$WORK/probe.exe")\" injected-arg \""
start_kelo "$WORK" "Removing" "$PROGRAM" "/S"
wait_kelo_window
sleep 1  # twenty survey intervals, were a survey running

LOG=$WORK/kelo.log
[ -f "$LOG" ] || fail "no kelo.log"
expect_log_line "$LOG" 1 "Running $PROGRAM with params /S failed."
expect_eq "log lines" "$(wc -l <"$LOG")" 1
[ -f "$WORK/kelo-probe.txt" ] && fail "the program was started: $(cat "$WORK/kelo-probe.txt")"
kill -0 "$KELO_PID" 2>/dev/null || fail "kelo ended after the refused launch"

close_kelo
expect_eq "log lines after WM_CLOSE" "$(wc -l <"$LOG")" 1
echo "PASS"
