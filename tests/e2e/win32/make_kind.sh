#!/usr/bin/env bash
# nibblers-make-kind.exe under Wine beside the Linux nibblers-make-kind: from the same drawings
# (a PNG facing right, three PNG frames, an animated GIF) both make the same kind, byte for byte,
# and the Windows one writes its preview as PNG files. A picture without an opaque pixel is
# refused with exit code 1 and a message.
# Environment: NIBBLERS_MAKE_KIND_EXE, NIBBLERS_MAKE_KIND (Linux), NIBBLERS_E2E_WORK,
# NIBBLERS_SOURCE_DIR, and Wine's (tests/e2e/README.md).
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
exe=${NIBBLERS_MAKE_KIND_EXE:?}
linux=${NIBBLERS_MAKE_KIND:?}
work=${NIBBLERS_E2E_WORK:?}
drawings=${NIBBLERS_SOURCE_DIR:?}/tests/fixtures/drawings
[ -f "$exe" ] || fail "no $exe (scripts/test.sh builds win64)"
[ -x "$linux" ] || fail "no $linux"
wine=$(command -v wine64 || command -v wine) || fail "no wine"
rm -rf "$work" && mkdir -p "$work/win" "$work/linux"
cp "$drawings"/walker_right.png "$drawings"/walker-?.png "$drawings"/walker.gif "$drawings"/empty.png "$work/win/"

# Runs both programs in their folders with the same arguments; the Windows one with Windows
# separators in its own folder, so that it writes beside the drawings there.
both() {
  (cd "$work/win" && timeout 60 "$wine" "$exe" "$@") >"$work/win.out" 2>"$work/win.err" || return 1
  (cd "$work/linux" && "$linux" "$@") >"$work/linux.out" 2>"$work/linux.err" || return 1
}
cp "$drawings"/walker_right.png "$drawings"/walker-?.png "$drawings"/walker.gif "$work/linux/"
for args in "--facing right walker_right.png" "--output frames.nibbler walker-1.png walker-2.png walker-3.png" \
            "--size 40 walker.gif"; do
  # shellcheck disable=SC2086
  both $args || fail "nibblers-make-kind $args: $(cat "$work/win.err" "$work/linux.err")"
  echo "$args: $(tr -d '\r' <"$work/win.out")"
done
for f in walker_right frames walker; do
  for ext in nibbler bmp; do
    cmp -s "$work/win/$f.$ext" "$work/linux/$f.$ext" || fail "$f.$ext differs between the Windows and the Linux program"
  done
done

(cd "$work/win" && timeout 60 "$wine" "$exe" --force --preview preview walker.gif) >"$work/win.out" 2>&1 ||
  fail "the preview: $(cat "$work/win.out")"
for p in headings run-1 run-2 run-3 run-4; do
  identify "$work/win/preview/$p.png" >/dev/null 2>&1 || fail "preview/$p.png is no PNG: $(cat "$work/win.out")"
done
[ "$(identify -format '%w' "$work/win/preview/run-4.png")" = 640 ] || fail "run-4.png is not 640 pixels wide"

set +e
(cd "$work/win" && timeout 60 "$wine" "$exe" empty.png) >"$work/win.out" 2>&1
code=$?
set -e
[ "$code" = 1 ] || fail "an empty picture gave exit code $code"
grep -q "no opaque pixel" "$work/win.out" || fail "an empty picture gave: $(cat "$work/win.out")"
[ ! -e "$work/win/empty.nibbler" ] || fail "an empty picture left a nibbler file"
echo "PASS"
