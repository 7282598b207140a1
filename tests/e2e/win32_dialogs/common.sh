# Sourced by the dialog tests: bash <test>.sh <Windows build folder> <work folder> [args]
# Runs nibblers.scr of that build under Wine on the display of the e2e contract
# (tests/e2e/README.md); run alone, it starts its own display and uses the project's prefix.
set -euo pipefail

win_dir=$(cd "$1" 2>/dev/null && pwd || echo "$1")
work=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
scr="$win_dir/nibblers.scr"
probe="$win_dir/nibblers-dialog-probe.exe"

# shellcheck source=scripts/display.sh
source "$root/scripts/display.sh"
# shellcheck source=tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"

need_built win64 "$scr" "$probe"
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
own_display=
if [ -z "${DISPLAY:-}" ]; then
  nibblers_start_display
  own_display=1
fi
[ -n "${WINEPREFIX:-}" ] || nibblers_init_wine "$root"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Never the user's own settings: a file of this test's own.
config="$work/nibblersConfig.cfg"
export NIBBLERS_CONFIG="Z:${config//\//\\}"

scr_pid=
cleanup() {
  if [ -n "$scr_pid" ] && kill -0 "$scr_pid" 2>/dev/null; then
    kill "$scr_pid" 2>/dev/null || true
    wait "$scr_pid" 2>/dev/null || true
  fi
  # A prefix of the test's own has a Wine server of its own, which writes its registry as it
  # ends: let it end before anything removes the prefix.
  [ "${WINEPREFIX:-}" != "$work/prefix" ] || timeout 30 wineserver -w 2>/dev/null || true
  [ -z "$own_display" ] || nibblers_stop_display
}
trap cleanup EXIT

# The id of the first visible window whose title matches, within 30 s.
wait_window() {
  local id
  id=$(find_window "$1" 30) || true
  [ -n "$id" ] || fail "no window \"$1\" appeared within 30 s"
  echo "$id"
}

window_shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# Starts "nibblers.scr /c" and waits for its dialog; sets settings_window.
start_configure() {
  wine "$scr" /c >"$work/nibblers.log" 2>&1 &
  scr_pid=$!
  settings_window=$(wait_window '^Nibblers! Settings$')
  sleep 0.5  # let it paint
}

# Keys to a window, as a user types them.
press() {
  local window=$1
  shift
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --delay 80 "$@"
}

type_text() { xdotool type --delay 25 "$1"; }

wait_configure_exit() {
  wait_pid_exit "$scr_pid" 15 || fail "nibblers.scr /c is still running 15 s after its dialog should have closed"
  scr_pid=
  [ "$exit_code" -eq 0 ] || fail "nibblers.scr /c ended with status $exit_code: $(cat "$work/nibblers.log")"
}

# What the open settings dialog shows, one control a line (class|text|state).
read_dialog() { wine "$probe" --read | tr -d '\r'; }

# A picture of the window for people to look at, with a check that it is not blank.
screenshot() {
  local window=$1 out=$2
  eval "$(xdotool getwindowgeometry --shell "$window")"
  photograph_area "${WIDTH}x${HEIGHT}+${X}+${Y}" "$out"
}

line_of() { sed -n "${2}p" "$1" | tr -d '\r'; }

# From here on, Wine runs in a prefix of this test's own: hard links to the project's prefix, with
# its registry copied, so that what the test changes in Wine's settings never reaches the
# project's prefix, not even when the test is killed.
private_prefix() {
  local prefix="$work/prefix"
  [ "${WINEPREFIX:-}" != "$prefix" ] || return 0
  mkdir -p "$prefix"
  cp -al "$WINEPREFIX/drive_c" "$prefix/"
  cp -a "$WINEPREFIX/dosdevices" "$WINEPREFIX/.update-timestamp" "$WINEPREFIX"/*.reg "$prefix/"
  export WINEPREFIX="$prefix"
}

# Wine runs at `dpi` dots per inch, as its own settings (LogPixels) set it, so that the dialogs
# are measured as a user at that scale sees them.
use_scale() {
  private_prefix
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
    fail "could not set Wine's scale to $1 dpi"
}

# Web addresses open with the probe, which writes each one as a line of $opened, instead of
# with a browser.
record_links() {
  private_prefix
  opened="$work/opened.txt"
  local command="\"Z:${probe//\//\\}\" --record \"Z:${opened//\//\\}\" \"%1\""
  local scheme
  for scheme in http https; do
    wine reg add "HKCR\\$scheme\\shell\\open\\command" /ve /d "$command" /f >/dev/null 2>&1 ||
      fail "could not point $scheme links at the probe"
  done
}
# The settings file holds the defaults byte for byte (the header's address aside).
expect_default_file() {
  [ -f "$config" ] || fail "no settings file was written"
  local header
  header=$(head -n 1 "$config")
  [[ "$header" == "This file contains settings for the nibblers screensaver ("*"). You may delete this file without trouble."$'\r' ]] ||
    fail "unexpected header line: $header"
  [[ "$header" != *,* ]] || fail "the header holds a comma"
  tail -n +2 "$config" >"$work/values.cfg"
  printf ' 9 \r\n 16 \r\n 0 \r\n 0 \r\n 0 \r\n\r\n 0 \r\n 50 \r\n 1 \r\n 100 \r\n 1 \r\n<default nibbler>\r\n 100 \r\n' \
    >"$work/values.expected"
  cmp "$work/values.cfg" "$work/values.expected" || fail "the settings file does not hold the defaults: $(od -c "$config")"
}
