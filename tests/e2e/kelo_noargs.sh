#!/usr/bin/env bash
# kelo without arguments, and with a program but no parameters argument:
# nothing is launched and no log is written; a log of an earlier run is
# deleted all the same.
# Usage: kelo_noargs.sh <kelo.exe> <kelo-launch-probe.exe> <kelo-poke.exe>
source "$(dirname "$0")/kelo_lib.sh"

printf 'old run\r\n' >"$WORK/kelo.log"
start_kelo "$WORK"
wait_kelo_window
poke state >"$WORK/state.txt" || fail "no state"
expect_eq "message" "$(state_value "$WORK/state.txt" message)" ""
expect_eq "step text" "$(state_value "$WORK/state.txt" step)" "Step 1 ..."
close_kelo
[ -e "$WORK/kelo.log" ] && fail "kelo.log exists after a run without arguments"

# Message and program, no parameters: the program is not taken.
cp "$PROBE_EXE" "$WORK/setup.exe"
start_kelo "$WORK" "msg" "$(unix_to_wine "$WORK/setup.exe")"
wait_kelo_window
sleep 1
close_kelo
[ -e "$WORK/kelo-probe.txt" ] && fail "the program was started without a parameters argument"
[ -e "$WORK/kelo.log" ] && fail "kelo.log written without a launch"
echo "PASS"
