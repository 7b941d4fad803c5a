#!/usr/bin/env bash
# kelo started with a program that does not exist: one line "Running %s with
# params %s failed.", no survey; the dialog stays until WM_CLOSE.
# Usage: kelo_launch_fail.sh <kelo.exe> <kelo-launch-probe.exe> <kelo-poke.exe>
source "$(dirname "$0")/kelo_lib.sh"

PROGRAM=$(unix_to_wine "$WORK/no such folder/setup.exe")
start_kelo "$WORK" "Removing" "$PROGRAM" "/S"
wait_kelo_window
sleep 1  # twenty survey intervals, were a survey running

LOG=$WORK/kelo.log
[ -f "$LOG" ] || fail "no kelo.log"
expect_log_line "$LOG" 1 "Running $PROGRAM with params /S failed."
expect_eq "log lines" "$(wc -l <"$LOG")" 1
kill -0 "$KELO_PID" 2>/dev/null || fail "kelo ended after the failed launch"

close_kelo
expect_eq "log lines after WM_CLOSE" "$(wc -l <"$LOG")" 1
echo "PASS"
