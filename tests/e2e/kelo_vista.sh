#!/usr/bin/env bash
# On Windows 6.0 the log starts with "Vista OS detected.". Wine reports 6.0 to
# a copy of kelo named kelo-vista.exe through its per-program settings, which
# leaves every other program of the prefix alone.
# Usage: kelo_vista.sh <kelo.exe> <kelo-launch-probe.exe> <kelo-poke.exe>
source "$(dirname "$0")/kelo_lib.sh"

wine reg add 'HKCU\Software\Wine\AppDefaults\kelo-vista.exe' /v Version /d vista /f \
  >/dev/null 2>&1 || fail "cannot set the Windows version"
cp "$KELO_EXE" "$WORK/kelo-vista.exe"
KELO_EXE=$WORK/kelo-vista.exe

PROBE_DIR=$WORK
cp "$PROBE_EXE" "$WORK/setup.exe"
PROGRAM=$(unix_to_wine "$WORK/setup.exe")
start_kelo "$WORK" "msg" "$PROGRAM" ""
wait_kelo_window
wait_file "$WORK/kelo-probe.txt" 10 || fail "the program was not started"

LOG=$WORK/kelo.log
expect_log_line "$LOG" 1 "Vista OS detected."
expect_log_line "$LOG" 2 "Process ID : $(probe_value pid)"
expect_log_line "$LOG" 3 "Running $PROGRAM with params "
# Empty parameters: the quoted path and one blank.
expect_eq "command line" "$(probe_value cmdline)" "\"$PROGRAM\" "
expect_eq "argc" "$(probe_value argc)" 1
close_kelo
echo "PASS"
