#!/usr/bin/env bash
# The hostile inputs a hand-edited settings file or a picture from anywhere can bring, each run
# through the headless renderer's start-up: its time and peak memory, the exit code and what the
# program says. Figures, not pass or fail (the unit tests check the outcomes).
#
#   bench/special_inputs.sh [BUILD_DIR]     (default build/linux; needs nibblers-render)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/linux}
render=$build/src/nibblers-render
[ -x "$render" ] || { echo "missing $render: cmake --build --preset linux --target nibblers-render" >&2; exit 2; }
command -v convert >/dev/null || { echo "missing ImageMagick's convert (scripts/setup.sh installs it)" >&2; exit 2; }

work=$(mktemp -d)
fifo_pids=()
cleanup() {
  local pid
  for pid in "${fifo_pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
pictures=$root/tests/fixtures/pictures

# settings FILE NIBBLERS ANGLES EAT_MODE IMAGE IMAGE_MODE [PATH RATIO]...
settings() {
  local file=$1 nibblers=$2 angles=$3 eat=$4 image=$5 mode=$6
  shift 6
  {
    printf 'special inputs\r\n %s \r\n %s \r\n %s \r\n 0 \r\n 0 \r\n%s\r\n %s \r\n 50 \r\n 1 \r\n 100 \r\n %s \r\n' \
      "$nibblers" "$angles" "$eat" "$image" "$mode" $(($# / 2))
    while [ $# -gt 0 ]; do
      printf '%s\r\n%s \r\n' "$1" "$2"
      shift 2
    done
  } > "$file"
}

# kind NAME PICTURE [MOUTH RADIUS]: a nibbler file beside the picture path it names
kind() {
  printf '%s\r\n %s \r\n %s \r\n' "$2" "${3:-20}" "${4:-25}" > "$work/$1.nibbler"
  echo "$work/$1.nibbler"
}

convert -size 320x240 gradient:navy-gray "$work/desktop.png"
desktop=$work/desktop.png

# measure WHAT DESKTOP SETTINGS: the start-up alone (no tick), its time, peak memory and messages
measure() {
  local what=$1 desk=$2 cfg=$3 out
  out=$( { /usr/bin/time -f 'TIME %e %M' timeout 300 "$render" "$desk" "$cfg" 1 0 "$work/out.png"; } 2>&1 )
  local status=$? figures
  figures=$(grep '^TIME' <<<"$out" | tail -n 1)
  printf '%-58s exit %-3s %6s s %8s KB\n' "$what" "$status" "$(cut -d' ' -f2 <<<"$figures")" \
    "$(cut -d' ' -f3 <<<"$figures")"
  grep -v '^TIME' <<<"$out" | grep -v '^0 ticks' | head -n 3 | cut -c1-220 | sed 's/^/    /'
}

echo "== settings files"
settings "$work/hostile.cfg" 9 16 0 "" 0 "<default nibbler>" 32767 "<default nibbler>" 32767 \
  "<default nibbler>" -32768 "<default nibbler>" -32765
measure "ratios 32767, 32767, -32768, -32765" "$desktop" "$work/hostile.cfg"
settings "$work/one.cfg" 1 16 0 "" 0 "<default nibbler>" 32767 "<default nibbler>" -32766
measure "ratios 32767, -32766 with 1 nibbler" "$desktop" "$work/one.cfg"
settings "$work/zero.cfg" 9 16 0 "" 0 "<default nibbler>" 0 "<default nibbler>" 0
measure "all ratios 0" "$desktop" "$work/zero.cfg"
for nibblers in 9 32767; do
  args=("<default nibbler>" 1)
  for i in $(seq 1 32766); do args+=("$work/missing/kind$i.nibbler" 1); done
  settings "$work/kinds$nibblers.cfg" "$nibblers" 16 0 "" 0 "${args[@]}"
  measure "32767 kinds, all missing, $nibblers nibblers ($(du -h "$work/kinds$nibblers.cfg" | cut -f1))" \
    "$desktop" "$work/kinds$nibblers.cfg"
done
mkfifo "$work/settings.fifo"
measure "a pipe as the settings file" "$desktop" "$work/settings.fifo"
measure "/dev/zero as the settings file" "$desktop" /dev/zero
measure "a folder as the settings file" "$desktop" "$work"
settings "$work/padded.cfg" 9 16 0 "" 0 "<default nibbler>" 100
head -c 40000000 /dev/zero | tr '\0' ' ' >> "$work/padded.cfg"
measure "a 40 MB settings file" "$desktop" "$work/padded.cfg"

echo "== pictures as the image to eat to and as a kind's picture"
for picture in huge.svg huge_truncated.png huge_height.bmp icon_beyond_end.ico; do
  cp "$pictures/$picture" "$work/$picture"
  settings "$work/eat.cfg" 9 16 1 "$work/$picture" 2 "<default nibbler>" 100
  measure "$picture ($(stat -c %s "$pictures/$picture") bytes) to eat to" "$desktop" "$work/eat.cfg"
  settings "$work/kind.cfg" 9 16 0 "" 0 "<default nibbler>" 1 "$(kind "k-$picture" "$picture")" 1
  measure "$picture as a kind's picture" "$desktop" "$work/kind.cfg"
done
mkfifo "$work/picture.fifo"
settings "$work/eat.cfg" 9 16 1 "$work/picture.fifo" 2 "<default nibbler>" 100
measure "a pipe to eat to" "$desktop" "$work/eat.cfg"
settings "$work/kind.cfg" 9 16 0 "" 0 "<default nibbler>" 1 "$(kind fifo-kind picture.fifo)" 1
measure "a pipe as a kind's picture" "$desktop" "$work/kind.cfg"
mkfifo "$work/fifo.nibbler"
mkdir "$work/folder.nibbler"
settings "$work/kinds.cfg" 9 16 0 "" 0 "<default nibbler>" 1 "$work/fifo.nibbler" 1 "$work/folder.nibbler" 1 \
  /dev/zero 1
measure "a pipe, a folder and /dev/zero as nibbler files" "$desktop" "$work/kinds.cfg"

echo "== the memory budget"
convert -size 2048x2048 xc:black -fill white -draw 'rectangle 0,1024 2047,2047' -fill red \
  -draw 'circle 1024,512 1024,100' "$work/big.png"
args=("<default nibbler>" 1)
for i in 1 2 3 4 5 6 7 8; do
  convert "$work/big.png" -fill "rgb($((i * 30)),0,0)" -draw 'point 1,1' "$work/big$i.png"
  args+=("$(kind "big$i" "big$i.png")" 1)
done
settings "$work/big.cfg" 9 32 0 "" 0 "${args[@]}"
measure "8 kinds of 2048 x 2048 at 32 headings" "$desktop" "$work/big.cfg"
convert -size 8192x2 xc:black -fill white -draw 'line 0,1 8191,1' "$work/wide.png"
settings "$work/wide.cfg" 9 360 0 "" 0 "<default nibbler>" 0 "$(kind wide wide.png)" 1
measure "an 8192 x 2 strip at 360 headings" "$desktop" "$work/wide.cfg"

echo "== values beyond the saver's 16-bit arithmetic"
# A grey picture in the binary PGM format (ImageMagick refuses to make one this tall).
{ printf 'P5\n4 40000\n255\n'; head -c 160000 /dev/zero | tr '\0' '\200'; } > "$work/tall.pgm"
settings "$work/default.cfg" 9 16 0 "" 0 "<default nibbler>" 100
measure "a desktop 40000 pixels tall" "$work/tall.pgm" "$work/default.cfg"
convert -size 192x96 xc:black "$work/plain.png"
settings "$work/mouth.cfg" 9 16 0 "" 0 "<default nibbler>" 0 "$(kind mouth plain.png 32767 25)" 1
measure "a mouth distance of 32767" "$desktop" "$work/mouth.cfg"
