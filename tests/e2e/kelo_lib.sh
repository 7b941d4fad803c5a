# Shared by kelo's end-to-end scripts; sourced, not run.
# Arguments of every script: <kelo.exe> <kelo-launch-probe.exe> <kelo-poke.exe>.
# Runs under the Wine prefix of scripts/wine-env.sh (WINEPREFIX is honoured);
# needs a display (xvfb-run) shared with the wineserver.
set -u

KELO_EXE=$(readlink -m "$1")
PROBE_EXE=$(readlink -m "$2")
POKE_EXE=$(readlink -m "$3")
# Without a display there is no dialog to see: skipped (CTest's 77).
[ -n "${DISPLAY:-}" ] || { echo "SKIP: no X display"; exit 77; }
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$ROOT/scripts/wine-env.sh"
wine_prefix_ready

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kelo-e2e.XXXXXX")
KELO_PID=

# Leaves the work folder for a look when the test failed.
cleanup() {
  local rc=$?
  if [ -n "$KELO_PID" ] && kill -0 "$KELO_PID" 2>/dev/null; then
    wine "$POKE_EXE" close kelo >/dev/null 2>&1
    sleep 1
    kill "$KELO_PID" 2>/dev/null
  fi
  if [ $rc -eq 0 ]; then rm -rf "$WORK"; else echo "work folder kept: $WORK" >&2; fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# poke <command> [args]: kelo-poke against the dialog captioned "kelo".
poke() {
  local command=$1
  shift
  wine "$POKE_EXE" "$command" kelo "$@"
}

# start_kelo <cwd> [args...]: kelo in the background, in folder <cwd>.
start_kelo() {
  local dir=$1
  shift
  (cd "$dir" && exec wine "$KELO_EXE" "$@") >"$WORK/kelo.out" 2>&1 &
  KELO_PID=$!
}

# wait_kelo_window: until kelo's dialog is there (20 s at most).
wait_kelo_window() {
  poke wait 20000 || fail "kelo's dialog did not appear"
}

# wait_file <path> <seconds>
wait_file() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    [ -f "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# close_kelo: WM_CLOSE to the dialog; kelo must end within 10 s.
close_kelo() {
  poke close || fail "kelo's dialog not found for WM_CLOSE"
  local i
  for ((i = 0; i < 100; i++)); do
    kill -0 "$KELO_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$KELO_PID" 2>/dev/null && fail "kelo still running 10 s after WM_CLOSE"
  wait "$KELO_PID"
  KELO_PID=
}

# state_value <state file> <key>
state_value() {
  sed -n "s/^$2=//p" "$1" | tr -d '\r'
}

# expect_eq <what> <actual> <expected>
expect_eq() {
  [ "$2" == "$3" ] || fail "$1: got [$2], expected [$3]"
}

# A log line's prefix: tick count, " - ", the time, a blank.
LOG_PREFIX='-?[0-9]+ - ([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9] '

# log_line <log> <n>: line n without its CR LF; fails when the line does not
# end in CR LF.
log_line() {
  local line
  line=$(sed -n "${2}p" "$1")
  [[ "$line" == *$'\r' ]] || fail "log line $2 does not end in CR LF: [$line]"
  printf '%s' "${line%$'\r'}"
}

# expect_log_line <log> <n> <message>: line n is prefix + message.
expect_log_line() {
  local line
  line=$(log_line "$1" "$2")
  [[ "$line" =~ ^$LOG_PREFIX(.*)$ ]] || fail "log line $2 has no tick/time prefix: [$line]"
  expect_eq "log line $2" "${BASH_REMATCH[2]}" "$3"
}

# probe_value <key>: what the launch probe recorded.
probe_value() {
  sed -n "s/^$1=//p" "$PROBE_DIR/kelo-probe.txt"
}

# expect_failed_launch <program> <parameters>: kelo started with a program it
# does not launch logs one line "Running %s with params %s failed.", runs no
# survey, and keeps its dialog until WM_CLOSE.
expect_failed_launch() {
  local log=$WORK/kelo.log
  start_kelo "$WORK" "Removing" "$1" "$2"
  wait_kelo_window
  sleep 1  # twenty survey intervals, were a survey running
  [ -f "$log" ] || fail "no kelo.log"
  expect_log_line "$log" 1 "Running $1 with params $2 failed."
  expect_eq "log lines" "$(wc -l <"$log")" 1
  kill -0 "$KELO_PID" 2>/dev/null || fail "kelo ended after the failed launch"
  close_kelo
  expect_eq "log lines after WM_CLOSE" "$(wc -l <"$log")" 1
}
