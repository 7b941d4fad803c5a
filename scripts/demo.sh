#!/usr/bin/env bash
# README command 1: installs what is missing, builds the x64 Windows programs
# (the windows preset) and runs the main job as a user would, under Wine: a
# "/backup" of the sample installation, a "/restore" into a freshly installed
# suite, and kelo driving a stand-in uninstaller. The demo's folders stay in
# build/demo/ to look at.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
source scripts/wine-env.sh
wine_prefix_ready

BIN=$ROOT/build/windows/bin
DEMO=$ROOT/build/demo
CAD=$WINEPREFIX/drive_c/ProgramData
rm -rf "$DEMO" "$CAD/Arkivo"
mkdir -p "$DEMO"
cp -r tests/fixtures/sample-install "$DEMO/old"
mkdir -p "$DEMO/old/data/empty folder"
cp -r tests/fixtures/fresh-install "$DEMO/new"
w() { unix_to_wine "$1"; }

echo "== Arkivo.exe /backup (the old installation)"
set +e
wine "$BIN/Arkivo.exe" /backup "$(w "$DEMO/old/suite")" "$(w "$DEMO/old/modules")" "$(w "$DEMO/old/data")"
echo "exit code $?"
echo "== backup folder C:\\ProgramData\\Arkivo"
(cd "$CAD/Arkivo" && find . -mindepth 1 | LC_ALL=C sort | sed 's|^\./|  |')

echo "== Arkivo.exe /restore (into the new installation)"
wine "$BIN/Arkivo.exe" /restore "$(w "$DEMO/new/config")" "$(w "$DEMO/new/data")" "$(w "$DEMO/new/second")"
echo "exit code $?"
echo "== the new installation"
(cd "$DEMO/new" && find . -mindepth 1 | LC_ALL=C sort | sed 's|^\./|  |')
echo "== CommonConfig.xml: installed (-) and after the merge (+)"
diff tests/fixtures/fresh-install/config/CommonConfig.xml "$DEMO/new/config/CommonConfig.xml" | grep '^[<>]' |
  sed -e 's/^</-/' -e 's/^>/+/'

echo "== kelo.exe driving a stand-in uninstaller (one impossible-to-delete dialog)"
mkdir -p "$DEMO/kelo"
(
  cd "$DEMO/kelo"
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    source "'"$ROOT"'/scripts/wine-env.sh"
    wine_server_stop; wine_server_start
    timeout 60 wine "'"$BIN"'/kelo.exe" "Removing the suite, please wait ..." \
      "'"$(w "$BIN/test_uninstaller.exe")"'" "--presses presses.txt --impossible 1" </dev/null >/dev/null 2>&1
    echo "kelo ended with $?"
    wine_server_stop'
)
echo "== kelo.log"
tr -d '\r' <"$DEMO/kelo/kelo.log" | cut -c1-200
echo "== presses the uninstaller received"
tr -d '\r' <"$DEMO/kelo/presses.txt"
