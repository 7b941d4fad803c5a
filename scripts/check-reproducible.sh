#!/usr/bin/env bash
# Checks that a build is reproducible: copies the sources (without build/ and
# dist/) into a folder elsewhere, builds only the shipped programs and the
# packages of both Windows presets there, and compares the packages and every
# program in them byte for byte with those of scripts/package.sh in dist/.
# Run scripts/package.sh first. Exit 0 when all are identical.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
ls dist/arkivo-kelo-*-windows-x64.zip dist/arkivo-kelo-*-windows-x86.zip >/dev/null 2>&1 ||
  { echo "no packages in dist/: run scripts/package.sh first" >&2; exit 2; }

# A different path, and of a different length, from this checkout's.
OTHER=$(mktemp -d "${TMPDIR:-/tmp}/arkivo-reproducible.XXXXXX")
trap 'rm -rf "$OTHER"' EXIT
SRC=$OTHER/another/checkout
mkdir -p "$SRC"
tar -C "$ROOT" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$SRC" -xf -

status=0
for preset in windows windows-x86; do
  # Only the programs: tests are no part of the package.
  (cd "$SRC" && cmake --preset "$preset" -DARKIVO_BUILD_TESTS=OFF >/dev/null &&
     cmake --build --preset "$preset" --target release_package -j 2 >/dev/null) ||
    { echo "FAIL: the second build ($preset) failed" >&2; exit 1; }
done
for zip in "$SRC"/dist/*.zip; do
  name=$(basename "$zip")
  if cmp -s "$zip" "dist/$name"; then
    echo "identical: $name $(sha256sum <"$zip" | cut -c1-16)"
  else
    echo "FAIL: $name differs between $ROOT and $SRC" >&2
    status=1
    # Say which member differs.
    python3 - "$zip" "dist/$name" <<'PY' >&2
import sys, zipfile
a, b = (zipfile.ZipFile(p) for p in sys.argv[1:3])
for x, y in zip(a.infolist(), b.infolist()):
    if (x.filename, x.date_time, x.external_attr, x.CRC) != (y.filename, y.date_time, y.external_attr, y.CRC):
        print("  member differs:", x.filename, y.filename)
PY
  fi
done
[ "$(ls "$SRC"/dist/*.zip | wc -l)" -eq 2 ] || { echo "FAIL: the second build made no two packages" >&2; status=1; }
exit $status
