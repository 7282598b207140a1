#!/usr/bin/env bash
# Whole-program tests of nibblers-settings, the GTK settings and help dialogs, on an X display.
#   settings_e2e.sh CASE
# Environment (set by tests/e2e/gtk_dialogs.cmake): NIBBLERS_SETTINGS_BIN (nibblers-settings),
# NIBBLERS_BIN (the saver, for --configure), NIBBLERS_E2E_WORK (this test's own folder),
# NIBBLERS_BUILD_DIR (the build to install from), NIBBLERS_SOURCE_DIR, NIBBLERS_SHOTS (where
# the pictures of the dialogs go; the work folder when unset). DISPLAY comes from the test run
# (tests/e2e/README.md); without one the script starts an Xvfb of its own.
#
# The dialogs are driven as a user drives them, with xdotool (no window manager: each window is
# given the keyboard before keys go to it). What they show is read from the program's probe
# (NIBBLERS_GTK_PROBE, tests/e2e/gtk/README.md) with probe.py.
set -uo pipefail

case_name=${1:?usage: settings_e2e.sh CASE}
settings_bin=${NIBBLERS_SETTINGS_BIN:?}
work=${NIBBLERS_E2E_WORK:?}
root=${NIBBLERS_SOURCE_DIR:?}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
shots=${NIBBLERS_SHOTS:-$work}

# shellcheck source=tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"

need_built linux "$settings_bin"
need Xvfb xdotool import convert
py=/usr/bin/python3
[ -x "$py" ] || py=$(command -v python3) || fail "missing python3 (scripts/setup.sh installs it)"

enter_work
mkdir -p "$shots"
export NIBBLERS_CONFIG="$work/nibblersConfig.cfg"
export NIBBLERS_GTK_PROBE="$work/probe.json"
# No accessibility bus to wait for, and no desktop's settings or handlers of its own: links open
# with what the test sets up in these folders.
export NO_AT_BRIDGE=1 GTK_A11Y=none GSETTINGS_BACKEND=memory
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/system-data"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
# A home of its own too: the dialog offers to list Nibblers in the ~/.xscreensaver it finds there.
export HOME="$work/home"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_DATA_DIRS" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
# GTK's own data (its icons and schemas) stays visible.
export XDG_DATA_DIRS="$XDG_DATA_DIRS:/usr/local/share:/usr/share"
unset DBUS_SESSION_BUS_ADDRESS

settings_pid=  # the program of the dialog open now, ended at exit if it still runs
# shellcheck disable=SC2016  # read at exit
cleanup_steps+=('[ -z "$settings_pid" ] || { kill "$settings_pid" && wait "$settings_pid"; } 2>/dev/null')
trap e2e_cleanup EXIT

# start_display SCREEN: an Xvfb of this test's own on a free display number, now $DISPLAY.
start_display() { start_x_server Xvfb -screen 0 "$1"; }

[ -n "${DISPLAY:-}" ] || start_display 1024x768x24

SETTINGS='Nibblers! Settings'
HELP='Nibblers! Help'

probe() { "$py" "$here/probe.py" "$NIBBLERS_GTK_PROBE" "$@"; }
probe_quiet() { probe "$@" >/dev/null 2>&1; }

# until_probe SECONDS WHAT ARGS...: waits until `probe ARGS` succeeds.
until_probe() {
  local seconds=$1 what=$2 i
  shift 2
  for i in $(seq $((seconds * 10))); do
    probe_quiet "$@" && return 0
    sleep 0.1
  done
  probe "$@" >/dev/null
  fail "$what did not happen within $seconds s"
}

# expect TITLE ITEM FIELD VALUE: the widget's field shows VALUE (waiting a little for it).
expect() {
  local i value
  for i in $(seq 30); do
    value=$(probe get "$1" "$2" "$3" 2>/dev/null) && [ "$value" = "$4" ] && return 0
    sleep 0.1
  done
  fail "$2 of '$1' has $3 '$(probe get "$1" "$2" "$3" 2>&1)', not '$4'"
}

window_shown() { probe_quiet window "$1"; }

# shows_text TITLE TEXT: the window shows TEXT in one of its widgets.
shows_text() {
  probe texts "$1" >"$work/texts.txt" 2>&1
  grep -qF -- "$2" "$work/texts.txt"
}

wait_window() { until_probe "${2:-20}" "the window '$1' to appear" window "$1"; }

# Escape until the window is gone: the first one may only close the chooser's list of completions.
close_with_escape() {
  local i
  for i in 1 2 3; do
    press "$1" Escape
    sleep 0.5
    window_shown "$1" || return 0
  done
  fail "Escape does not close '$1'"
}

# The keyboard to a window (by its title), as a user clicking it would give it; then the keys.
focus() {
  local id
  id=$(timeout 10 xdotool search --sync --onlyvisible --name "^$(printf '%s' "$1" | sed 's/[][\.*^$!]/\\&/g')\$" 2>/dev/null | head -n 1)
  [ -n "$id" ] || fail "no X window titled '$1'"
  xdotool windowactivate "$id" 2>/dev/null || true
  timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  sleep 0.2
}

press() {
  local window=$1
  shift
  focus "$window"
  xdotool key --delay 60 "$@"
  sleep 0.3
}

type_text() {
  focus "$1"
  xdotool type --delay 40 "$2"
  sleep 0.3
}

# Starts nibblers-settings (or the command given) and waits for its dialog.
start_settings() {
  rm -f "$NIBBLERS_GTK_PROBE"
  if [ $# -gt 0 ]; then
    "$@" >"$work/settings.log" 2>&1 &
  else
    "$settings_bin" >"$work/settings.log" 2>&1 &
  fi
  settings_pid=$!
  wait_window "$SETTINGS" 30
  until_probe 10 "the number box to take the focus" get "$SETTINGS" numberBox focus
  [ "$(probe get "$SETTINGS" numberBox focus)" = true ] || sleep 0.5
}

# Waits for the program to end; `expect_status` is its exit status.
wait_exit() {
  local expect_status=${1:-0}
  wait_pid_exit "$settings_pid" 15 || fail "nibblers-settings is still running 15 s after its dialog should have closed"
  settings_pid=
  [ "$exit_code" -eq "$expect_status" ] || fail "nibblers-settings ended with status $exit_code, not $expect_status: $(cat "$work/settings.log")"
}

line_of() { sed -n "${2}p" "$1" | tr -d '\r'; }
check_line() {
  [ "$(line_of "$NIBBLERS_CONFIG" "$1")" = "$2" ] || fail "line $1 of the settings file is '$(line_of "$NIBBLERS_CONFIG" "$1")', not '$2'"
}

# A picture of a window, for people to look at, with a check that it is not blank.
screenshot() {
  local title=$1 out=$2 x y w h scale
  read -r x y w h < <(probe window "$title") || fail "no window '$title' to photograph"
  scale=$(probe field "$title" scale)
  photograph_area "$((w * scale))x$((h * scale))+$((x * scale))+$((y * scale))" "$out"
  say "picture: $out"
}

# Clicks the middle of a widget of a window, as the probe places it. At GDK_SCALE=2 the probe's
# units are half the screen's pixels.
click() {
  local title=$1 item=$2 x y w h wx wy scale
  read -r wx wy _ _ < <(probe window "$title")
  scale=$(probe field "$title" scale)
  x=$(probe get "$title" "$item" x) y=$(probe get "$title" "$item" y)
  w=$(probe get "$title" "$item" width) h=$(probe get "$title" "$item" height)
  focus "$title"
  xdotool mousemove $(((wx + x + w / 2) * scale)) $(((wy + y + h / 2) * scale)) click 1
  sleep 0.3
}

# ---- The cases. ----

# With no settings file the dialog shows the defaults; Escape keeps them and writes them, byte for
# byte the defaults file.
escape_writes_defaults() {
  start_settings
  expect "$SETTINGS" numberBox text 9
  expect "$SETTINGS" anglesBox text 16
  expect "$SETTINGS" hungerBox text 50
  expect "$SETTINGS" intervalBox text 100
  expect "$SETTINGS" collisionCheck active true
  expect "$SETTINGS" eatColorOption active true
  expect "$SETTINGS" desktopColorOption active true
  expect "$SETTINGS" centerOption active true
  expect "$SETTINGS" imagePathBox text "No file specified"
  expect "$SETTINGS" nibblerList entries '["<default nibbler>  R=100"]'
  expect "$SETTINGS" nibblerList selected 0
  expect "$SETTINGS" nibblerPathBox text "<default nibbler>"
  expect "$SETTINGS" ratioBox text 100
  expect "$SETTINGS" nibblerPathBrowse sensitive false
  expect "$SETTINGS" nibblerRemove sensitive false
  expect "$SETTINGS" ok default true
  # Mnemonics from the core's access keys, each label moving to the control the core names.
  expect "$SETTINGS" ok text "_Ok"
  expect "$SETTINGS" hungerLabel mnemonic 0
  expect "$SETTINGS" hungerLabel mnemonicTarget hungerBox
  expect "$SETTINGS" nibblerListLabel mnemonicTarget nibblerList
  expect "$SETTINGS" ratioLabel mnemonicTarget ratioBox
  [ ! -e "$NIBBLERS_CONFIG" ] || fail "the settings file exists before the dialog closed"
  press "$SETTINGS" Escape
  wait_exit 0
  cmp "$NIBBLERS_CONFIG" "$root/tests/fixtures/settings/defaults.cfg" ||
    fail "the written file is not the defaults file: $(od -c "$NIBBLERS_CONFIG" | head -20)"
}

# Typed values are stored on Enter, corrected into their ranges; letters never reach a number box.
enter_stores_typed_values() {
  start_settings
  press "$SETTINGS" alt+n
  type_text "$SETTINGS" "a1b2x"
  expect "$SETTINGS" numberBox text 12
  press "$SETTINGS" alt+0
  type_text "$SETTINGS" "101"
  press "$SETTINGS" alt+f
  expect "$SETTINGS" hungerBox text 100
  type_text "$SETTINGS" "3"
  press "$SETTINGS" alt+v
  expect "$SETTINGS" anglesBox text 4
  type_text "$SETTINGS" "70000"
  press "$SETTINGS" alt+r
  expect "$SETTINGS" intervalBox text 65535
  type_text "$SETTINGS" "40000"
  press "$SETTINGS" alt+d
  expect "$SETTINGS" ratioBox text 32767
  expect "$SETTINGS" nibblerList entries '["<default nibbler>  R=32767"]'
  expect "$SETTINGS" collisionCheck active false
  # An emptied count becomes 1 when it is left; Enter in a box stores everything and closes.
  press "$SETTINGS" alt+n BackSpace BackSpace
  expect "$SETTINGS" numberBox text ""
  press "$SETTINGS" alt+0
  expect "$SETTINGS" numberBox text 1
  press "$SETTINGS" alt+n
  type_text "$SETTINGS" "12"
  press "$SETTINGS" Return
  wait_exit 0
  check_line 2 " 12 "
  check_line 3 " 4 "
  check_line 9 " 100 "
  check_line 10 " 0 "
  check_line 11 " 65535 "
  check_line 14 " 32767 "
}

# The warning above 100 nibblers comes once per opening, and the count stays as typed.
warns_once_about_a_high_count() {
  start_settings
  press "$SETTINGS" alt+n
  type_text "$SETTINGS" 150
  press "$SETTINGS" Tab
  wait_window 'Warning!' 10
  shows_text 'Warning!' "It is not recommended that you use a high number of nibblers. Proceed at your own risk." ||
    fail "the warning says: $(cat "$work/texts.txt")"
  [ "$(probe field 'Warning!' transientFor)" = "$SETTINGS" ] || fail "the warning does not stand over the settings dialog"
  screenshot 'Warning!' "$shots/warning.png"
  press 'Warning!' Return
  wait_window_gone 'Warning!'
  expect "$SETTINGS" numberBox text 150
  press "$SETTINGS" alt+n
  type_text "$SETTINGS" 200
  press "$SETTINGS" Tab
  sleep 1
  ! window_shown 'Warning!' || fail "the warning came a second time"
  press "$SETTINGS" Return
  wait_exit 0
  check_line 2 " 200 "
}

# A kind added through GTK's file chooser (its path typed), weighted, added again, removed and
# re-pointed; Ok stores exactly the listed kinds. The chooser takes existing files only.
kinds_added_weighted_removed_and_repointed() {
  mkdir -p "$work/kinds"
  printf 'Beetle.bmp\r\n 20 \r\n 16 \r\n' >"$work/kinds/Beetle.nibbler"
  printf 'Ant.bmp\r\n 10 \r\n 8 \r\n' >"$work/kinds/Ant.nibbler"
  start_settings

  choose() {
    local key=$1 title=$2 file=$3
    press "$SETTINGS" "$key"
    wait_window "$title" 20
    sleep 0.5
    press "$title" ctrl+l
    type_text "$title" "$file"
    press "$title" Return
  }

  choose alt+a 'Add a nibbler' "$work/kinds/Missing.nibbler"
  # GTK's chooser hands the name on; the dialog says that no such file exists, and the chooser
  # stays for another choice.
  wait_window 'Error!' 10
  shows_text 'Error!' "$work/kinds/Missing.nibbler" || fail "the message does not name the missing file: $(cat "$work/texts.txt")"
  press 'Error!' Return
  wait_window_gone 'Error!'
  window_shown 'Add a nibbler' || fail "the chooser closed after a file that does not exist"
  screenshot 'Add a nibbler' "$shots/file-chooser.png"
  [ "$(probe field 'Add a nibbler' filters)" = '["Nibbler Files and Pictures", "Nibbler Files (*.nibbler)", "Pictures to Make a Nibbler From (*.png;*.gif;*.bmp;*.jpg;*.jpeg)", "All Files (*.*)"]' ] ||
    fail "the chooser's filters are $(probe field 'Add a nibbler' filters)"
  close_with_escape 'Add a nibbler'
  expect "$SETTINGS" nibblerList entries '["<default nibbler>  R=100"]'

  choose alt+a 'Add a nibbler' "$work/kinds/Beetle.nibbler"
  wait_window_gone 'Add a nibbler'
  expect "$SETTINGS" nibblerList entries '["<default nibbler>  R=100", "Beetle  R=100"]'
  expect "$SETTINGS" nibblerList selected 1
  expect "$SETTINGS" nibblerPathBox text "$work/kinds/Beetle.nibbler"
  expect "$SETTINGS" nibblerRemove sensitive true
  expect "$SETTINGS" nibblerPathBrowse sensitive true

  press "$SETTINGS" alt+r
  type_text "$SETTINGS" 40
  choose alt+a 'Add a nibbler' "$work/kinds/Beetle.nibbler"
  wait_window_gone 'Add a nibbler'
  expect "$SETTINGS" nibblerList entries '["<default nibbler>  R=100", "Beetle  R=40", "Beetle  R=100"]'
  expect "$SETTINGS" nibblerList selected 2

  press "$SETTINGS" alt+m
  expect "$SETTINGS" nibblerList entries '["<default nibbler>  R=100", "Beetle  R=40"]'
  expect "$SETTINGS" nibblerList selected 1

  choose alt+w 'Choose the nibbler file' "$work/kinds/Ant.nibbler"
  wait_window_gone 'Choose the nibbler file'
  expect "$SETTINGS" nibblerList entries '["<default nibbler>  R=100", "Ant  R=40"]'
  expect "$SETTINGS" nibblerPathBox text "$work/kinds/Ant.nibbler"
  screenshot "$SETTINGS" "$shots/settings-kinds.png"

  press "$SETTINGS" alt+o
  wait_exit 0
  check_line 12 " 2 "
  check_line 13 "<default nibbler>"
  check_line 14 " 100 "
  check_line 15 "$work/kinds/Ant.nibbler"
  check_line 16 " 40 "
  [ "$(wc -l <"$NIBBLERS_CONFIG")" -eq 16 ] || fail "the settings file has $(wc -l <"$NIBBLERS_CONFIG") lines, not 16"
}

# A picture chosen with "Add nibbler...": the question names the two files the kind gets beside
# it; No writes nothing, Yes writes both and adds the kind like a nibbler file; a picture without
# an opaque pixel is refused in a message and adds nothing; Ok stores the made kind.
a_picture_becomes_a_kind() {
  mkdir -p "$work/drawings"
  cp "$root/tests/fixtures/drawings/walker-1.png" "$root/tests/fixtures/drawings/empty.png" "$work/drawings/"
  local made="$work/drawings/walker-1" question='Make a nibbler'
  start_settings
  add_picture() {
    press "$SETTINGS" alt+a
    wait_window 'Add a nibbler' 20
    sleep 0.5
    press 'Add a nibbler' ctrl+l
    type_text 'Add a nibbler' "$1"
    press 'Add a nibbler' Return
    wait_window "$question" 10
  }
  no_files() { [ ! -e "$made.nibbler" ] && [ ! -e "$made.bmp" ] || fail "$1 left $(ls "$work/drawings")"; }

  add_picture "$made.png"
  for line in "$made.png?" "$made.nibbler" "$made.bmp"; do
    shows_text "$question" "$line" || fail "the question does not name $line: $(cat "$work/texts.txt")"
  done
  screenshot "$question" "$shots/make-kind-question.png"
  # No is the default.
  press "$question" Return
  wait_window_gone "$question"
  no_files "No"
  expect "$SETTINGS" nibblerList entries '["<default nibbler>  R=100"]'

  add_picture "$made.png"
  press "$question" alt+y
  wait_window_gone "$question"
  # The files are written once the question has gone: a bounded wait for them.
  for _ in $(seq 100); do [ -s "$made.nibbler" ] && [ -s "$made.bmp" ] && break; sleep 0.1; done
  [ -s "$made.nibbler" ] && [ -s "$made.bmp" ] || fail "Yes did not write both files: $(ls "$work/drawings")"
  [[ "$(identify -format '%m' "$made.bmp" 2>/dev/null)" == BMP* ]] || fail "the strip is no BMP"
  expect "$SETTINGS" nibblerList entries '["<default nibbler>  R=100", "walker-1  R=100"]'
  expect "$SETTINGS" nibblerPathBox text "$made.nibbler"

  add_picture "$work/drawings/empty.png"
  press "$question" alt+y
  wait_window 'Error!' 10
  shows_text 'Error!' "no opaque pixel" || fail "the refusal does not say why: $(cat "$work/texts.txt")"
  screenshot 'Error!' "$shots/make-kind-refused.png"
  press 'Error!' Return
  wait_window_gone 'Error!'
  [ ! -e "$work/drawings/empty.nibbler" ] && [ ! -e "$work/drawings/empty.bmp" ] || fail "the refusal left files"
  expect "$SETTINGS" nibblerList entries '["<default nibbler>  R=100", "walker-1  R=100"]'

  press "$SETTINGS" alt+o
  wait_exit 0
  check_line 12 " 2 "
  check_line 15 "$made.nibbler"
}

# With XScreenSaver installed and no ~/.xscreensaver, "Add to XScreenSaver" lists the saver
# beside the program in a new file, says so, goes away, and asks whether to make it the one
# display mode (No is the default); listed, or without XScreenSaver, the dialog does not offer
# it. A file that cannot be replaced or read (a folder, a pipe) is named in an error, and kept.
lists_nibblers_in_xscreensaver() {
  command -v xscreensaver >/dev/null && [ -e /etc/X11/app-defaults/XScreenSaver ] ||
    fail "XScreenSaver is not installed (scripts/setup.sh installs it)"
  local file="$HOME/.xscreensaver" saver title='Nibblers in XScreenSaver' number
  saver=$(readlink -f "$(dirname "$settings_bin")/nibblers")
  [ -x "$saver" ] || fail "no saver beside $settings_bin"
  not_offered() { [ "$(probe get "$SETTINGS" xscreensaverAdd mapped 2>/dev/null)" != true ]; }
  listed_once() {
    [ "$(grep -c "^[[:space:]]*\"Nibblers\"[[:space:]]*$saver --root" "$file")" = 1 ] ||
      fail "$file does not list $saver --root once: $(grep -n nibblers "$file")"
  }

  # A pipe where the file should be: the dialog still starts (nothing waits for a writer), and
  # the button says why.
  mkfifo "$file"
  start_settings
  expect "$SETTINGS" xscreensaverAdd mapped true
  press "$SETTINGS" alt+x
  wait_window 'Error!' 10
  shows_text 'Error!' "$file" || fail "the error does not name the pipe: $(cat "$work/texts.txt")"
  press 'Error!' Return
  wait_window_gone 'Error!'
  [ -p "$file" ] || fail "the pipe at $file is gone"
  press "$SETTINGS" Escape
  wait_exit 0
  rm "$file"

  mkdir "$file"  # a folder where the file should be
  start_settings
  expect "$SETTINGS" xscreensaverAdd mapped true
  press "$SETTINGS" alt+x
  wait_window 'Error!' 10
  shows_text 'Error!' "$file" || fail "the error does not name the file: $(cat "$work/texts.txt")"
  press 'Error!' Return
  wait_window_gone 'Error!'
  [ -d "$file" ] && [ -z "$(ls -A "$HOME" | grep -v '^\.xscreensaver$')" ] || fail "the failure left $(ls -A "$HOME")"
  rmdir "$file"

  expect "$SETTINGS" xscreensaverAdd mapped true
  screenshot "$SETTINGS" "$shots/settings-with-xscreensaver-button.png"
  click "$SETTINGS" xscreensaverAdd
  wait_window "$title" 10
  shows_text "$title" "Added Nibblers to XScreenSaver's display modes in $file, as number" ||
    fail "the question does not say what was done: $(cat "$work/texts.txt")"
  screenshot "$title" "$shots/xscreensaver-listed.png"
  press "$title" Return
  wait_window_gone "$title"
  listed_once
  ! grep -qE '^(mode|selected):' "$file" || fail "No made it the one display mode"
  not_offered || fail "still offered once listed"
  press "$SETTINGS" Escape
  wait_exit 0

  start_settings
  not_offered || fail "offered to list it when listed"
  press "$SETTINGS" Escape
  wait_exit 0

  # Yes: the one display mode. Its number counts from 0 in the file.
  rm "$file"
  start_settings
  press "$SETTINGS" alt+x
  wait_window "$title" 10
  shows_text "$title" "as number" || fail "the question does not say the number: $(cat "$work/texts.txt")"
  number=$(sed -nE 's/.*as number ([0-9]+)\..*/\1/p' "$work/texts.txt" | head -n 1)
  press "$title" alt+y
  until_probe 10 "the answer to Yes" texts "$title"
  shows_text "$title" "one display mode (mode: one, selected: $((number - 1)))" ||
    fail "Yes did not say it is the one display mode: $(cat "$work/texts.txt")"
  press "$title" Return
  wait_window_gone "$title"
  listed_once
  grep -qx "mode:[[:space:]]*one" "$file" && grep -qx "selected:[[:space:]]*$((number - 1))" "$file" ||
    fail "Yes did not make it the one mode: $(grep -E '^(mode|selected):' "$file")"
  press "$SETTINGS" Escape
  wait_exit 0

  rm "$file"
  start_settings env PATH=/nonexistent "$settings_bin"
  not_offered || fail "offered to list it without XScreenSaver's program"
  press "$SETTINGS" Escape
  wait_exit 0
  [ ! -e "$file" ] || fail "the dialog wrote $file without being asked"
  say "listed once as $saver --root (number $number); No and Yes kept; not offered when listed or without XScreenSaver"
}

# The colour chooser starts from the swatch's colour, and opening it selects "Use this color:"
# even when it is cancelled; a click on the swatch opens it too. The image chooser offers the
# picture formats GdkPixbuf reads, and a chosen image is stored without changing the eat mode.
color_and_image() {
  # The defaults with the colour red 51, green 102, blue 153 (red in the low byte).
  sed '6s/.*/ 10053171 \r/' "$root/tests/fixtures/settings/defaults.cfg" >"$NIBBLERS_CONFIG"
  start_settings
  expect "$SETTINGS" desktopColorOption active true
  press "$SETTINGS" alt+e
  wait_window 'Background color' 20
  [ "$(probe field 'Background color' color)" = "51,102,153" ] ||
    fail "the colour chooser starts from $(probe field 'Background color' color), not 51,102,153"
  expect "$SETTINGS" ownColorOption active true
  screenshot 'Background color' "$shots/colour-chooser.png"
  close_with_escape 'Background color'
  expect "$SETTINGS" ownColorOption active true
  click "$SETTINGS" colorSwatch
  wait_window 'Background color' 20
  close_with_escape 'Background color'

  press "$SETTINGS" alt+b
  wait_window 'Choose the image to eat to' 20
  local filters
  filters=$(probe field 'Choose the image to eat to' filters)
  for filter in '"All Picture Files"' '"Bitmap Files (*.bmp;*.dib)"' '"PNG Images (*.png)"' '"JPEG Images (*.jpg;*.jpeg)"' \
    '"All Files (*.*)"]'; do
    [[ "$filters" == *"$filter"* ]] || fail "the image chooser's filters $filters lack $filter"
  done
  [[ "$filters" == '["All Picture Files"'* ]] || fail "the image chooser does not start with every picture: $filters"
  sleep 0.5
  press 'Choose the image to eat to' ctrl+l
  type_text 'Choose the image to eat to' "$root/resources/pictures/icon-48.png"
  press 'Choose the image to eat to' Return
  wait_window_gone 'Choose the image to eat to'
  expect "$SETTINGS" imagePathBox text "$root/resources/pictures/icon-48.png"
  expect "$SETTINGS" eatColorOption active true
  press "$SETTINGS" alt+o
  wait_exit 0
  check_line 4 " 0 "
  check_line 5 " 1 "
  check_line 6 " 10053171 "
  check_line 7 "$root/resources/pictures/icon-48.png"
}

# A browser of the test's own: GIO opens web addresses with the default handler of their scheme,
# which this .desktop file is; it writes each address it is given into $opened.
fake_browser() {
  opened="$work/opened.txt"
  mkdir -p "$XDG_DATA_HOME/applications"
  cat >"$work/browser.sh" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$opened"
EOF
  chmod +x "$work/browser.sh"
  cat >"$XDG_DATA_HOME/applications/nibblers-test-browser.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Test browser
Exec=$work/browser.sh %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
NoDisplay=true
EOF
  printf '[Default Applications]\nx-scheme-handler/http=nibblers-test-browser.desktop\nx-scheme-handler/https=nibblers-test-browser.desktop\n' \
    >"$XDG_CONFIG_HOME/mimeapps.list"
}

# Help opens over the settings, shows the Linux section and the about box, opens its links in the
# browser, and Escape closes it (the settings dialog stays).
help_shows_the_linux_section_and_opens_links() {
  fake_browser
  start_settings
  press "$SETTINGS" alt+h
  wait_window "$HELP" 20
  [ "$(probe field "$HELP" transientFor)" = "$SETTINGS" ] || fail "the help dialog does not stand over the settings dialog"
  [ "$(probe field "$HELP" modal)" = true ] || fail "the help dialog is not modal"
  probe get "$HELP" helpText text >"$work/help.txt"
  for part in '~/.xscreensaver' 'nibblers-settings' '~/.config/nibblers' 'background color of GNOME, MATE or Cinnamon' \
    'How to create your own nibblers'; do
    grep -qF -- "$part" "$work/help.txt" || fail "the help text does not say: $part"
  done
  grep -qF 'nibblers.scr' "$work/help.txt" && fail "the help text tells the Windows way"
  expect "$HELP" homepageLink text "https://github.com/nibblers-saver/nibblers"
  expect "$HELP" contactLink text "https://github.com/nibblers-saver/nibblers/issues"
  expect "$HELP" contactLabel text "Contact:"
  expect "$HELP" helpText focus true
  screenshot "$HELP" "$shots/help.png"

  click "$HELP" homepageLink
  for _ in $(seq 50); do
    [ -s "$opened" ] && break
    sleep 0.1
  done
  [ "$(cat "$opened" 2>/dev/null)" = "https://github.com/nibblers-saver/nibblers" ] ||
    fail "the homepage link opened '$(cat "$opened" 2>/dev/null)'"
  # A focused link opens with Enter, as a click opens it. The click left the focus on the first.
  expect "$HELP" homepageLink focus true
  press "$HELP" Tab
  expect "$HELP" contactLink focus true
  press "$HELP" Return
  for _ in $(seq 50); do
    [ "$(wc -l <"$opened")" -ge 2 ] && break
    sleep 0.1
  done
  [ "$(sed -n 2p "$opened")" = "https://github.com/nibblers-saver/nibblers/issues" ] ||
    fail "Enter on the contact link opened '$(sed -n 2p "$opened")'"
  window_shown "$HELP" || fail "opening a link closed the help dialog"

  press "$HELP" Escape
  wait_window_gone "$HELP"
  window_shown "$SETTINGS" || fail "Escape in the help dialog closed the settings dialog too"
  press "$SETTINGS" Escape
  wait_exit 0
}

# With no program for web addresses, a link says so instead of failing silently.
help_says_when_a_link_cannot_open() {
  # GTK's own data without the system's applications, so that no web browser installed on the
  # machine takes the address.
  local share
  mkdir -p "$work/gtk-data"
  for share in icons themes glib-2.0 mime; do
    [ ! -e "/usr/share/$share" ] || ln -s "/usr/share/$share" "$work/gtk-data/$share"
  done
  export XDG_DATA_DIRS="$work/system-data:$work/gtk-data"
  start_settings
  press "$SETTINGS" alt+h
  wait_window "$HELP" 20
  click "$HELP" homepageLink
  wait_window 'Error!' 10
  shows_text 'Error!' 'https://github.com/nibblers-saver/nibblers' ||
    fail "the message does not name the address: $(cat "$work/texts.txt")"
  press 'Error!' Return
  wait_window_gone 'Error!'
  press "$HELP" Escape
  wait_window_gone "$HELP"
  press "$SETTINGS" Escape
  wait_exit 0
}

# A settings file that cannot be written is named in a message, with the reason; the program
# ends with a failure, and the file it could not replace is left as it was.
names_the_file_it_could_not_write() {
  printf 'not a folder' >"$work/taken"
  export NIBBLERS_CONFIG="$work/taken/nibblersConfig.cfg"
  start_settings
  press "$SETTINGS" Escape
  wait_window 'Error!' 10
  shows_text 'Error!' "$NIBBLERS_CONFIG" || fail "the message does not name the file: $(cat "$work/texts.txt")"
  press 'Error!' Return
  wait_exit 1
  [ "$(cat "$work/taken")" = 'not a folder' ] || fail "the file in the way was changed"

  # A settings file that exists stays whole when the new one cannot be written (here its
  # temporary file's place is taken by a folder).
  export NIBBLERS_CONFIG="$work/kept/nibblersConfig.cfg"
  mkdir -p "$NIBBLERS_CONFIG.tmp"
  sed '2s/.*/ 33 \r/' "$root/tests/fixtures/settings/defaults.cfg" >"$NIBBLERS_CONFIG"
  cp "$NIBBLERS_CONFIG" "$work/kept.cfg"
  start_settings
  expect "$SETTINGS" numberBox text 33
  type_text "$SETTINGS" 44
  press "$SETTINGS" Return
  wait_window 'Error!' 10
  shows_text 'Error!' "$NIBBLERS_CONFIG" || fail "the message does not name the file: $(cat "$work/texts.txt")"
  press 'Error!' Return
  wait_exit 1
  cmp "$NIBBLERS_CONFIG" "$work/kept.cfg" || fail "the settings file was changed by a save that failed"
}

# An exception in a handler stops there: it is written to standard error and shown in a message,
# the dialogs close, the program ends with a failure and writes no settings. The probe's own
# handler fails when its file cannot be written.
a_failing_handler_ends_the_program() {
  export NIBBLERS_GTK_PROBE="$work/missing/probe.json"
  "$settings_bin" >"$work/settings.log" 2>&1 &
  settings_pid=$!
  local id
  id=$(timeout 30 xdotool search --sync --onlyvisible --name '^Error!$' 2>/dev/null | head -n 1)
  [ -n "$id" ] || fail "no message about the failure appeared: $(cat "$work/settings.log")"
  grep -qF "nibblers-settings: the probe could not write $NIBBLERS_GTK_PROBE" "$work/settings.log" ||
    fail "standard error does not say what failed: $(cat "$work/settings.log")"
  timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  sleep 0.3
  xdotool key Return
  wait_exit 1
  [ ! -e "$NIBBLERS_CONFIG" ] || fail "the settings file was written after a failure"
}

# `nibblers --configure` starts the settings program beside it; without one it says so.
saver_configure_starts_it() {
  local saver=${NIBBLERS_BIN:?}
  # The saver beside the settings program under test, as they are installed side by side.
  mkdir -p "$work/together"
  cp "$saver" "$work/together/nibblers"
  ln -s "$settings_bin" "$work/together/nibblers-settings"
  start_settings "$work/together/nibblers" --configure
  press "$SETTINGS" Escape
  wait_exit 0
  cmp -s "$NIBBLERS_CONFIG" "$root/tests/fixtures/settings/defaults.cfg" || fail "nibblers --configure did not write the defaults"
  mkdir -p "$work/alone/libexec/xscreensaver"
  cp "$saver" "$work/alone/libexec/xscreensaver/nibblers"
  local status=0
  "$work/alone/libexec/xscreensaver/nibblers" --configure >"$work/alone.log" 2>&1 || status=$?
  [ "$status" -eq 1 ] || fail "without the settings program, nibblers --configure ended with $status, not 1"
  grep -qF 'nibblers-settings is not installed' "$work/alone.log" || fail "no clear message: $(cat "$work/alone.log")"
  grep -qF "$work/alone/bin/nibblers-settings" "$work/alone.log" || fail "the message does not say where it looked: $(cat "$work/alone.log")"
}

# Pictures of both dialogs, with the widest values, and a check that nothing is cut off or
# overlaps: at the normal scale, and at GDK_SCALE=2 on a screen large enough for it.
layout_at_scale() {
  local scale=$1 suffix=$2
  if [ "$scale" -ne 1 ]; then
    export GDK_SCALE=$scale
    start_display 2560x1600x24
  fi
  start_settings
  local box value
  # The count last: leaving it above 100 brings the warning.
  for box in intervalBox:65535 ratioBox:32767 numberBox:32767; do
    value=${box#*:}
    click "$SETTINGS" "${box%%:*}"
    press "$SETTINGS" ctrl+a
    type_text "$SETTINGS" "$value"
  done
  press "$SETTINGS" Tab
  if window_shown 'Warning!'; then press 'Warning!' Return; fi
  wait_window_gone 'Warning!'
  expect "$SETTINGS" numberBox text 32767
  expect "$SETTINGS" nibblerList entries '["<default nibbler>  R=32767"]'
  [ "$(probe field "$SETTINGS" scale)" = "$scale" ] || fail "the dialog runs at scale $(probe field "$SETTINGS" scale), not $scale"
  probe layout "$SETTINGS" || fail "the settings dialog's layout is wrong at scale $scale"
  screenshot "$SETTINGS" "$shots/settings$suffix.png"
  press "$SETTINGS" alt+h
  wait_window "$HELP" 20
  sleep 0.5
  probe layout "$HELP" || fail "the help dialog's layout is wrong at scale $scale"
  screenshot "$HELP" "$shots/help$suffix.png"
  press "$HELP" Escape
  wait_window_gone "$HELP"
  press "$SETTINGS" Escape
  wait_exit 0
}

layout_fits_at_normal_scale() { layout_at_scale 1 ""; }
layout_fits_at_double_scale() { layout_at_scale 2 "-scale2"; }

# The install puts the program, its menu entry and the icon in place, and the Debian package
# holds them and depends on GTK through the program's libraries. The installed program starts
# from `nibblers --configure` and its nibbler file chooser opens in the installed gallery.
installs_with_menu_entry_and_icons() {
  local build=${NIBBLERS_BUILD_DIR:?} prefix="$work/prefix" size path
  cmake --install "$build" --prefix "$prefix" >install.log 2>&1 || fail "cmake --install failed: $(cat install.log)"
  local files=(bin/nibblers-settings bin/nibblers-make-kind share/applications/nibblers-settings.desktop)
  for size in 16 22 24 32 48 64 128 256; do files+=("share/icons/hicolor/${size}x${size}/apps/nibblers.png"); done
  for path in "${files[@]}"; do
    [ -e "$prefix/$path" ] || fail "cmake --install did not install $path"
  done
  for size in 16 22 24 32 48 64 128 256; do
    [ "$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/nibblers.png")" = "${size}x${size}" ] ||
      fail "the ${size}x${size} icon is not that size"
    cmp -s "$prefix/share/icons/hicolor/${size}x${size}/apps/nibblers.png" "$root/resources/pictures/icon-$size.png" ||
      fail "the ${size}x${size} icon is not the artwork program's"
  done
  "$prefix/bin/nibblers-make-kind" --help >make-kind.log 2>&1 || fail "the installed nibblers-make-kind does not start: $(cat make-kind.log)"
  local entry="$prefix/share/applications/nibblers-settings.desktop"
  desktop-file-validate "$entry" || fail "the menu entry is not a valid .desktop file"
  grep -qx "Exec=$prefix/bin/nibblers-settings" "$entry" || fail "the menu entry does not start the installed program"
  grep -qx 'Icon=nibblers' "$entry" || fail "the menu entry does not name the icon"

  # The shipped program holds no probe; the test build, put in its place, finds the gallery from
  # there as the installed one does.
  ! grep -q NIBBLERS_GTK_PROBE "$prefix/bin/nibblers-settings" || fail "the installed nibblers-settings holds the test probe"
  cp "$settings_bin" "$prefix/bin/nibblers-settings"
  start_settings "$prefix/bin/nibblers" --configure
  press "$SETTINGS" alt+a
  wait_window 'Add a nibbler' 20
  until_probe 10 "the chooser to settle on a folder" field 'Add a nibbler' folder
  [ "$(probe field 'Add a nibbler' folder)" = "$prefix/share/nibblers/kinds" ] ||
    fail "the nibbler file chooser starts in '$(probe field 'Add a nibbler' folder)', not the installed gallery"
  close_with_escape 'Add a nibbler'
  wait_window_gone 'Add a nibbler'
  press "$SETTINGS" Escape
  wait_exit 0

  (cd "$build" && cpack -G DEB -B "$work/package") >cpack.log 2>&1 || fail "cpack -G DEB failed: $(tail -n 20 cpack.log)"
  local deb
  deb=$(ls "$work"/package/nibblers_*_amd64.deb 2>/dev/null | head -n 1)
  [ -n "$deb" ] || fail "no package made ($(ls "$work/package"))"
  say "$(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
  dpkg-deb -f "$deb" Depends | grep -q 'libgtk-3-0' || fail "the package does not depend on GTK"
  dpkg-deb -f "$deb" Depends | grep -q 'libgtkmm-3.0' || fail "the package does not depend on gtkmm"
  dpkg-deb -c "$deb" >contents.txt
  for path in "${files[@]}"; do
    grep -q " \./usr/$path\$" contents.txt || fail "the package lacks /usr/$path"
  done
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/nibblers-settings.desktop >packaged-entry.desktop
  grep -qx 'Exec=/usr/bin/nibblers-settings' packaged-entry.desktop || fail "the packaged menu entry does not start /usr/bin/nibblers-settings"
  # The saver itself stays free of GTK.
  if ldd "$build/src/nibblers" | grep -q 'libgtk'; then fail "the saver links GTK"; fi
}

case "$case_name" in
  escape_writes_defaults | enter_stores_typed_values | warns_once_about_a_high_count | \
    kinds_added_weighted_removed_and_repointed | a_picture_becomes_a_kind | lists_nibblers_in_xscreensaver | \
    help_shows_the_linux_section_and_opens_links | \
    help_says_when_a_link_cannot_open | names_the_file_it_could_not_write | saver_configure_starts_it | \
    a_failing_handler_ends_the_program | color_and_image | \
    layout_fits_at_normal_scale | layout_fits_at_double_scale | installs_with_menu_entry_and_icons)
    "$case_name"
    ;;
  *) fail "no such case" ;;
esac
say passed
