#!/usr/bin/env bash
# kelo drives the test uninstaller from start to end under Wine:
#   kelo_drive.sh KELO_EXE UNINSTALLER_EXE WORK_DIR IMPOSSIBLE [hang]
# IMPOSSIBLE is the number of impossible-to-delete dialogs the uninstaller
# shows; "hang" makes it stop responding for HANG_MS inside the key handling of
# its confirmation dialog, longer than kelo waits for a key message.
#
# Checks: kelo ends by itself; its log holds the phases in order with the
# expected window shapes and press results; the uninstaller received exactly
# the expected presses. With "hang": the key-up send gave up after its time
# limit and kelo went on surveying while the uninstaller was still hung.
#
# Needs an X display (run the tests under xvfb-run) and, for speed, a warm
# wineserver of the prefix started under that display. WINEPREFIX is honoured;
# unset, the build tree's prefix is used. Exit 77: skipped (no display, or an
# empty program path: not built).
set -u

KELO=$1
UNINSTALLER=$2
WORK=$3
IMPOSSIBLE=$4
MODE=${5:-}

KELO_TIMEOUT_S=60     # kelo must have ended by then
HANG_MS=7000          # longer than kelo's key send limit (5 s)
KEY_LIMIT_MS=5000

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$ROOT/scripts/wine-env.sh"

fail() {
  echo "FAIL: $*" >&2
  echo "work folder kept: $WORK" >&2
  exit 1
}

if [ -z "${DISPLAY:-}" ]; then
  echo "SKIP: no X display; run under xvfb-run -a -s \"-screen 0 1024x768x24\"" >&2
  exit 77
fi
wine_prefix_ready

rm -rf "$WORK"
mkdir -p "$WORK" || fail "cannot make $WORK"
cd "$WORK" || fail "cannot enter $WORK"

params="--presses $(unix_to_wine "$WORK/presses.txt") --impossible $IMPOSSIBLE --timeout-ms 50000"
[ "$MODE" = hang ] && params="$params --hang-ms $HANG_MS"

# Wine's output goes to a file: helper processes it starts must not hold a
# pipe of whoever runs this script.
timeout "$KELO_TIMEOUT_S" wine "$KELO" "Removing the test program" \
  "$(unix_to_wine "$UNINSTALLER")" "$params" </dev/null >wine-output.txt 2>&1
status=$?
[ "$status" -eq 124 ] && fail "kelo did not end within ${KELO_TIMEOUT_S}s"

# The uninstaller ends on its own after the finished dialog.
for _ in $(seq 100); do
  grep -qx 'exit\|timeout' presses.txt 2>/dev/null && break
  sleep 0.1
done
[ -f kelo.log ] || fail "no kelo.log"

# --- The uninstaller's record of presses.
expected="confirm 1"
[ "$MODE" = hang ] && expected="$expected"$'\n'"hang"
for ((i = 0; i < IMPOSSIBLE; i++)); do expected="$expected"$'\n'"impossible 2"; done
expected="$expected"$'\n'"finished 1"$'\n'"exit"
actual=$(sed 's/^hang .*/hang/' presses.txt)
if [ "$actual" != "$expected" ]; then
  printf 'presses received:\n%s\nexpected:\n%s\n' "$actual" "$expected" >&2
  fail "wrong presses"
fi

# --- kelo's log: messages without the tick and time prefix, one token each.
tr -d '\r' <kelo.log >log.txt
sed -E 's/^-?[0-9]+ - [0-9]{2}:[0-9]{2}:[0-9]{2} //' log.txt >messages.txt
awk '
  /^Vista OS detected\.$/ { printf "V"; next }
  /^Process ID : [0-9a-f]+$/ { printf "P"; next }
  /^Running .* with params .*/ { printf "R"; next }
  /^\[0\]Caption: / { printf "0"; next }
  /^\[1\]Caption: / { printf "1"; next }
  /^\[2\]Caption: / { printf "2"; next }
  /^Hiding main setup \.\.\.$/ { printf "H"; next }
  /^Found confirm disinstallation dialog\.Sending key message $/ { printf "C"; next }
  /^Found Impossible To Delete dialog\.Sending key message $/ { printf "I"; next }
  /^Found finished disinstallation dialog\.Sending key message $/ { printf "F"; next }
  /^-?[0-9]+$/ { printf "n"; next }
  { printf "?" }
' messages.txt >tokens.txt
tokens=$(cat tokens.txt)
echo "log tokens: $tokens"
[[ "$tokens" =~ ^V?PR0+H1*Cnnn(2|Innn)*Fnnn$ ]] || fail "log lines out of order: $tokens"
found_impossible=$(tr -cd I <tokens.txt | wc -c)
[ "$found_impossible" -eq "$IMPOSSIBLE" ] ||
  fail "$found_impossible impossible-to-delete dialogs answered, $IMPOSSIBLE expected"

# Each "Found" line: the window's survey line just before it has the shape,
# the foreground result is 0 or 1 and both key sends gave 0. Only the
# uninstaller's visible windows and visible controls are surveyed.
awk -v ok=1 '
  function check(shape, name) {
    if (index(prev, shape) == 0) { print name ": survey line before it lacks \"" shape "\""; ok = 0 }
  }
  /^Found confirm/ { check("ChildsWnd:3[", "confirm"); check("] Btns:2 Descr:", "confirm"); f = NR }
  /^Found Impossible/ { check("ChildsWnd:2[", "impossible"); check("] Btns:1 Descr:", "impossible"); f = NR }
  /^Found finished/ { check("ChildsWnd:10[", "finished"); check("] Btns:3 Descr:", "finished"); f = NR }
  /^\[[0-9]\]Caption: / {
    caption = $0; sub(/^\[[0-9]\]Caption: /, "", caption); sub(/ Classname:.*/, "", caption)
    if (caption != "Program Maintenance" && caption != "Confirm removal" &&
        caption != "Error" && caption != "Removal finished") { print "surveyed: " caption; ok = 0 }
    if (index($0, "Caption : Help ") || index($0, "Caption : Details ")) { print "hidden control surveyed"; ok = 0 }
  }
  f && NR == f + 1 && $0 != "0" && $0 != "1" { print "foreground result " $0; ok = 0 }
  f && (NR == f + 2 || NR == f + 3) && $0 != "0" { print "key result " $0; ok = 0 }
  { prev = $0 }
  END { exit ok ? 0 : 1 }
' messages.txt >&2 || fail "wrong shape or press result"

# --- The hang: the confirmation's key-up send ran into its time limit while
# the uninstaller slept, and kelo carried on before it woke up.
if [ "$MODE" = hang ]; then
  read -r hang_begin hang_end < <(awk '/^hang / { print $2, $3 }' presses.txt)
  awk -v limit="$KEY_LIMIT_MS" -v hang_end="$hang_end" '
    { tick[NR] = $1; msg = $0; sub(/^-?[0-9]+ - [0-9:]+ /, "", msg); text[NR] = msg }
    text[NR] ~ /^Found confirm/ { c = NR }
    END {
      down = tick[c + 2]; up = tick[c + 3]
      printf "key-down result at %d, key-up result at %d (%d ms later), uninstaller woke at %d\n",
             down, up, up - down, hang_end
      if (up - down < limit - 100) { print "key-up send returned before its time limit"; exit 1 }
      if (up >= hang_end) { print "key-up send waited for the hung uninstaller"; exit 1 }
      for (i = c + 4; i <= NR; i++)
        if (text[i] ~ /^\[2\]/ && tick[i] < hang_end) exit 0
      print "no survey while the uninstaller was hung"; exit 1
    }
  ' log.txt >&2 || fail "time limit of the key send"
fi

echo "PASS: kelo answered $IMPOSSIBLE impossible-to-delete dialog(s)${MODE:+ ($MODE)} and ended"
exit 0
