#!/usr/bin/env bash
# Builds the Windows saver and runs it under Wine on the current X display:
#   bash scripts/run.sh            the saver itself ("/s"); a key, a click or moving the mouse ends it
#   bash scripts/run.sh /c         the settings dialog
#   bash scripts/run.sh /p <hwnd>  and the other switches of a Windows screen saver
# Installs what is missing first (scripts/setup.sh). Without an X display it starts a virtual one
# and leaves a screenshot of the running saver in build/saver.png.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# shellcheck source=scripts/display.sh
source "$root/scripts/display.sh"

bash scripts/setup.sh
{ cmake --preset win64 && cmake --build --preset win64 --target nibblers_scr; } >/dev/null
nibblers_init_wine "$root"

args=("$@")
[ ${#args[@]} -gt 0 ] || args=(/s)

if [ -n "${DISPLAY:-}" ]; then
  exec wine build/win64/nibblers.scr "${args[@]}"
fi

# No display: show it on a virtual one for a while and keep a picture of it.
nibblers_start_display
trap 'nibblers_stop_display' EXIT
wine build/win64/nibblers.scr "${args[@]}" &
saver=$!
sleep "${NIBBLERS_RUN_SECONDS:-20}"
import -window root build/saver.png && echo "run: screenshot of the running saver: build/saver.png"
kill "$saver" 2>/dev/null || true
wait "$saver" 2>/dev/null || true
wineserver -k 2>/dev/null || true
