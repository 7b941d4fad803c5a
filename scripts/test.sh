#!/usr/bin/env bash
# README command 2: installs what is missing, builds every preset and runs
# every test: natively; the x86 build's checks (its programs cannot run here);
# the x64 build under Wine and Xvfb; then makes the release packages and
# checks that a second build elsewhere gives the same bytes.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh || exit 1
bash scripts/build.sh || exit 1

ctest --preset native
native=$?
ctest --preset windows-x86
x86=$?
source scripts/wine-env.sh
wine_prefix_ready  # made before the display, so its server is gone by then
xvfb-run -a -s "-screen 0 1024x768x24" bash scripts/windows-tests.sh
windows=$?
bash scripts/package.sh && bash scripts/check-reproducible.sh
packages=$?
echo "native $native, windows-x86 $x86, windows $windows, packages $packages (0 is a pass)"
[ $native -eq 0 ] && [ $x86 -eq 0 ] && [ $windows -eq 0 ] && [ $packages -eq 0 ]
