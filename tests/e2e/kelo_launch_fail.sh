#!/usr/bin/env bash
# kelo started with a program that does not exist: one line "Running %s with
# params %s failed.", no survey; the dialog stays until WM_CLOSE.
# Usage: kelo_launch_fail.sh <kelo.exe> <kelo-launch-probe.exe> <kelo-poke.exe>
source "$(dirname "$0")/kelo_lib.sh"

expect_failed_launch "$(unix_to_wine "$WORK/no such folder/setup.exe")" "/S"
echo "PASS"
