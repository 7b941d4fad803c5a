#!/usr/bin/env bash
# The progress tick: set-up shows position 1 and "Step 1 ..."; the first tick,
# 10 s later, position 3. Takes about 11 s.
# Usage: kelo_progress.sh <kelo.exe> <kelo-launch-probe.exe> <kelo-poke.exe>
source "$(dirname "$0")/kelo_lib.sh"

start_kelo "$WORK" "msg"
wait_kelo_window
poke state >"$WORK/state0.txt" || fail "no state"
expect_eq "position at set-up" "$(state_value "$WORK/state0.txt" progress.pos)" 1
sleep 11
poke state >"$WORK/state1.txt" || fail "no state"
expect_eq "position after one tick" "$(state_value "$WORK/state1.txt" progress.pos)" 3
expect_eq "step text after one tick" "$(state_value "$WORK/state1.txt" step)" "Step 1 ..."
expect_eq "topmost after one tick" "$(state_value "$WORK/state1.txt" topmost)" 1
close_kelo
echo "PASS"
