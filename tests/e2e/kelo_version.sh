#!/usr/bin/env bash
# kelo drives the test uninstaller to its end on a Windows version other than
# 6.0: the confirmation dialog it then accepts has 3 visible descendants, and
# its log has no "Vista OS detected." line.
#   kelo_version.sh KELO_EXE UNINSTALLER_EXE PROBE_EXE WORK_DIR VERSION EXPECTED
# VERSION is Wine's name of a Windows version (winxp64 for Windows XP in a
# 64-bit prefix, win10, ...). Wine reports it to the programs named
# kelo-VERSION.exe and probe-VERSION.exe through its per-program settings,
# which leaves every other program of the prefix alone. The probe shows that
# Wine took the setting: it must see EXPECTED (major.minor; without a manifest
# that declares Windows 10, Wine reports win10 as 6.2).
# Exit 77: skipped (no display).
set -u

KELO=$(readlink -m "$1")
UNINSTALLER=$(readlink -m "$2")
PROBE=$(readlink -m "$3")
WORK=$4
VERSION=$5
EXPECTED=$6

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$ROOT/scripts/wine-env.sh"
wine_prefix_ready

fail() {
  echo "FAIL: $* (work folder kept: $WORK)" >&2
  exit 1
}

rm -rf "$WORK"
mkdir -p "$WORK/bin" || fail "cannot make $WORK"
for name in kelo probe; do
  wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$name-$VERSION.exe" /v Version /d "$VERSION" /f \
    >/dev/null 2>&1 || fail "cannot set the Windows version of $name-$VERSION.exe"
done

# kelo under that setting, to the end of one run with an impossible-to-delete
# dialog (kelo_drive.sh skips with 77 when there is no display).
cp "$KELO" "$WORK/bin/kelo-$VERSION.exe"
bash "$ROOT/tests/e2e/kelo_drive.sh" "$WORK/bin/kelo-$VERSION.exe" "$UNINSTALLER" "$WORK/drive" 1
status=$?
[ $status -eq 77 ] && exit 77
[ $status -eq 0 ] || fail "kelo did not drive the uninstaller to its end on $VERSION"
grep -q '^Vista OS detected\.$' "$WORK/drive/messages.txt" &&
  fail "\"Vista OS detected.\" logged on $VERSION"
grep -q 'ChildsWnd:3\[' "$WORK/drive/messages.txt" || fail "no confirmation dialog of 3 descendants logged"

# The version Wine reports under that setting: proof that it took effect.
cp "$PROBE" "$WORK/bin/probe-$VERSION.exe"
(cd "$WORK" && wine "$WORK/bin/probe-$VERSION.exe" </dev/null >probe-output.txt 2>&1)
seen=$(sed -n 's/^version=//p' "$WORK/kelo-probe.txt" 2>/dev/null | tr -d '\r')
[ "$seen" = "$EXPECTED" ] || fail "Wine reported [$seen] for $VERSION, expected [$EXPECTED]"
echo "PASS: kelo on $VERSION (Wine reports $seen to programs without a manifest) drove the uninstaller to its end"
exit 0
