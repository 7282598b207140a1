#!/usr/bin/env bash
# Builds the saver and runs it on the current X display:
#   bash scripts/run.sh                      the Linux saver, by itself over the whole screen; a key,
#                                            a click or moving the mouse ends it
#   bash scripts/run.sh --window             any option of the Linux saver (nibblers --help)
#   bash scripts/run.sh --windows            the Windows saver under Wine ("/s")
#   bash scripts/run.sh --windows /c         the Windows saver's settings dialog, or any other switch
#   bash scripts/run.sh --windows /p         its preview, in a small window standing in for the
#                                            system's screen-saver settings
# Installs what is missing first (scripts/setup.sh). Without an X display it starts a virtual one
# and leaves a screenshot of the running saver in build/saver.png.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# shellcheck source=scripts/display.sh
source "$root/scripts/display.sh"

bash scripts/setup.sh

windows=0
if [ "${1:-}" = --windows ]; then
  windows=1
  shift
fi
args=("$@")

if [ "$windows" -eq 1 ]; then
  [ ${#args[@]} -gt 0 ] || args=(/s)
  program=(wine build/win64/nibblers.scr)
  targets=(nibblers_scr)
  # "/p" with no window: the preview host makes one and shows the preview in it.
  if [ ${#args[@]} -eq 1 ] && [ "${args[0],,}" = /p ]; then
    program=(wine build/win64/nibblers-preview-host.exe)
    args=("Z:${root//\//\\}\\build\\win64\\nibblers.scr")
    targets+=(nibblers_preview_host)
  fi
  echo "run: building ${targets[*]} in build/win64 (a few minutes the first time)"
  { cmake --preset win64 && cmake --build --preset win64 --target "${targets[@]}"; } >/dev/null
  echo "run: preparing Wine in build/wineprefix (about a minute the first time)"
  nibblers_init_wine "$root"
else
  echo "run: building nibblers in build/linux (a few minutes the first time)"
  { cmake --preset linux && cmake --build --preset linux --target nibblers; } >/dev/null
  program=(build/linux/src/nibblers)
fi

if [ -n "${DISPLAY:-}" ]; then
  echo "run: ${program[*]} ${args[*]}"
  exec "${program[@]}" "${args[@]}"
fi

# No display: show it on a virtual one (a free display number) for a while and keep a picture of
# it. A bare Xvfb shows a black root, so the sample desktop of docs/ becomes its background first;
# the picture shows the nibblers and what they ate of it. (ImageMagick's display leaves the
# background set and exits with status 1 when it has no window of its own to show.)
nibblers_start_display
trap 'nibblers_stop_display' EXIT
size=$(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
display -window root -resize "$size!" docs/sample-desktop.png || true
echo "run: ${program[*]} ${args[*]} on the virtual display $DISPLAY for ${NIBBLERS_RUN_SECONDS:-20} s"
"${program[@]}" "${args[@]}" &
saver=$!
sleep "${NIBBLERS_RUN_SECONDS:-20}"
import -window root build/saver.png && echo "run: screenshot of the running saver: build/saver.png"
kill "$saver" 2>/dev/null || true
wait "$saver" 2>/dev/null || true
[ "$windows" -eq 0 ] || wineserver -k 2>/dev/null || true
