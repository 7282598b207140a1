#!/usr/bin/env bash
# The Windows download: cpack -G ZIP in the Windows build makes a zip that holds nibblers.scr,
# nibblers-make-kind.exe, the gallery in kinds\ and the read-me, and nothing of the build or the tests.
# Environment: NIBBLERS_E2E_WIN_DIR (the win64 build), NIBBLERS_E2E_WORK, NIBBLERS_SOURCE_DIR.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
build=${NIBBLERS_E2E_WIN_DIR:?}
work=${NIBBLERS_E2E_WORK:?}
[ -f "$build/CPackConfig.cmake" ] || fail "no Windows build configured in $build (scripts/test.sh builds win64)"
[ -f "$build/nibblers.scr" ] || fail "no nibblers.scr in $build"
rm -rf "$work" && mkdir -p "$work"
(cd "$build" && cpack -G ZIP -B "$work") >"$work/cpack.log" 2>&1 || fail "cpack -G ZIP failed: $(tail -n 20 "$work/cpack.log")"
zip=$(ls "$work"/nibblers-*-win64.zip 2>/dev/null | head -n 1)
[ -n "$zip" ] || fail "no nibblers-<version>-win64.zip made ($(ls "$work"))"
(cd "$work" && cmake -E tar tf "$zip") | sed 's#^\./##' | sort >"$work/contents.txt"
expected=$( { echo nibblers.scr; echo nibblers-make-kind.exe; echo read-me.txt
  for f in "${NIBBLERS_SOURCE_DIR:?}"/resources/kinds/*.nibbler "$NIBBLERS_SOURCE_DIR"/resources/kinds/*.bmp; do
    echo "kinds/$(basename "$f")"; done; } | sort)
actual=$(grep -v '/$' "$work/contents.txt")
echo "$(basename "$zip"):"
echo "$actual" | sed 's/^/  /'
[ "$actual" = "$expected" ] || fail "the zip holds other files than expected; expected:
$expected"
# The gallery in the zip is the gallery of the sources, byte for byte.
mkdir -p "$work/unpacked" && (cd "$work/unpacked" && cmake -E tar xf "$zip")
for f in "$NIBBLERS_SOURCE_DIR"/resources/kinds/*.nibbler "$NIBBLERS_SOURCE_DIR"/resources/kinds/*.bmp; do
  cmp -s "$f" "$work/unpacked/kinds/$(basename "$f")" || fail "kinds/$(basename "$f") differs from the sources"
done
cmp -s "$build/nibblers.scr" "$work/unpacked/nibblers.scr" || fail "the zip's nibblers.scr is not the one built"
echo "PASS"
