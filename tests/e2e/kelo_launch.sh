#!/usr/bin/env bash
# kelo launches a program whose path has blanks in it, with parameters: the
# log starts with "Process ID : %0x" and "Running %s with params %s", the
# program got exactly those parameters, Enter and Escape change nothing, and
# WM_CLOSE ends kelo.
# Usage: kelo_launch.sh <kelo.exe> <kelo-launch-probe.exe> <kelo-poke.exe>
source "$(dirname "$0")/kelo_lib.sh"

PROBE_DIR=$WORK
mkdir -p "$WORK/setup dir"
cp "$PROBE_EXE" "$WORK/setup dir/un setup.exe"
# A decoy where an unquoted command line would lead: "<work>\setup" + ".exe".
cp "$PROBE_EXE" "$WORK/setup.exe"
PROGRAM=$(unix_to_wine "$WORK/setup dir/un setup.exe")
PARAMS='/S -k "a b" 100% &x'
MESSAGE='Uninstalling the suite, please wait ...'

start_kelo "$WORK" "$MESSAGE" "$PROGRAM" "$PARAMS"
wait_kelo_window
wait_file "$WORK/kelo-probe.txt" 10 || fail "the program was not started"

# The program: itself, not the decoy, with exactly the parameters given.
expect_eq "program run" "$(probe_value module)" "$PROGRAM"
expect_eq "command line" "$(probe_value cmdline)" "\"$PROGRAM\" $PARAMS"
expect_eq "argc" "$(probe_value argc)" 6
expect_eq "argv[1]" "$(probe_value 'argv\[1\]')" "/S"
expect_eq "argv[3]" "$(probe_value 'argv\[3\]')" "a b"
expect_eq "argv[4]" "$(probe_value 'argv\[4\]')" "100%"
expect_eq "argv[5]" "$(probe_value 'argv\[5\]')" "&x"

# The dialog after set-up.
poke state >"$WORK/state.txt" || fail "no state"
expect_eq "message" "$(state_value "$WORK/state.txt" message)" "$MESSAGE"
expect_eq "step text" "$(state_value "$WORK/state.txt" step)" "Step 1 ..."
expect_eq "progress class" "$(state_value "$WORK/state.txt" progress.class)" "msctls_progress32"
expect_eq "progress position" "$(state_value "$WORK/state.txt" progress.pos)" 1
expect_eq "progress maximum" "$(state_value "$WORK/state.txt" progress.max)" 12
expect_eq "topmost" "$(state_value "$WORK/state.txt" topmost)" 1
expect_eq "system menu" "$(state_value "$WORK/state.txt" sysmenu)" 0

# Enter, Escape, IDOK and IDCANCEL: kelo stays.
poke keys || fail "keys not delivered"
sleep 0.5
kill -0 "$KELO_PID" 2>/dev/null || fail "kelo ended on Enter or Escape"
poke state >/dev/null || fail "kelo's dialog gone after Enter or Escape"

# The log: the launch lines first, one Write each.
LOG=$WORK/kelo.log
[ -f "$LOG" ] || fail "no kelo.log"
expect_log_line "$LOG" 1 "Process ID : $(probe_value pid)"
expect_log_line "$LOG" 2 "Running $PROGRAM with params $PARAMS"
expect_eq "log lines" "$(wc -l <"$LOG")" 2

close_kelo
expect_eq "log lines after WM_CLOSE" "$(wc -l <"$LOG")" 2
echo "PASS"
