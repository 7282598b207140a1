#!/usr/bin/env bash
# Whole-program tests of the Windows setup program (nibblers-<version>-setup.exe) under Wine.
#   installer_e2e.sh CASE
# Environment (tests/e2e/win32_installer.cmake): NIBBLERS_E2E_WIN_DIR (the win64 build),
# NIBBLERS_E2E_WORK (this test's folder), NIBBLERS_SOURCE_DIR; DISPLAY and WINEPREFIX from the
# test run (tests/e2e/README.md). NIBBLERS_SHOTS: where the pages case leaves its pictures.
#
# Every case installs into a prefix of its own, made from the shared one (hard links, registry
# copied), so each starts from a prefix that has never seen Nibblers and changes nothing shared.
set -uo pipefail

case_name=${1:?usage: installer_e2e.sh CASE}
build=${NIBBLERS_E2E_WIN_DIR:?}
work=${NIBBLERS_E2E_WORK:?}
root=${NIBBLERS_SOURCE_DIR:?}
# shellcheck source=scripts/display.sh
source "$root/scripts/display.sh"
# shellcheck source=tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"

# All four numbers, and the version as people read it (major.minor.revision), as CMakeLists.txt
# makes NIBBLERS_VERSION_TEXT.
version_full=$(sed -n 's/^project(Nibblers VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
IFS=. read -r v_major v_minor _ v_tweak <<<"$version_full"
version="$v_major.$v_minor.$v_tweak"
setup="$build/nibblers-$version-setup.exe"
[ -f "$setup" ] || fail "missing $setup: build the Windows preset first (cmake --build --preset win64; needs makensis)"
host="$build/nibblers-e2e-host.exe"
probe="$build/nibblers-dialog-probe.exe"
need_built win64 "$build/nibblers.scr" "$host" "$probe"
need wine wineserver xdotool import convert strings
enter_work
trap e2e_cleanup EXIT  # until the prefix below is this test's own

nibblers_init_wine "$root" || fail "cannot prepare the Wine prefix"
[ -n "${DISPLAY:-}" ] || start_x_server Xvfb -screen 0 "${NIBBLERS_XVFB_SCREEN:-1024x768x24}"

# The prefix of this case: its Wine server, and every program in it, are this test's own.
prefix="$work/prefix"
mkdir -p "$prefix"
cp -al "$WINEPREFIX/drive_c" "$prefix/" || fail "cannot link the shared prefix"
cp -a "$WINEPREFIX/dosdevices" "$WINEPREFIX/.update-timestamp" "$WINEPREFIX"/*.reg "$prefix/" ||
  fail "cannot copy the shared prefix's registry"
export WINEPREFIX="$prefix"
# Start-menu entries stay inside Wine: no menu files in this machine's home.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Whatever still runs in this test's own prefix (a program a link started) ends with it, and
# the display goes once its Wine server has.
cleanup_steps+=("timeout 30 wineserver -w 2>/dev/null")
end_case() {
  signal_started
  timeout 10 wineserver -k 2>/dev/null
  e2e_cleanup
}
trap end_case EXIT

user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
[ -n "$user" ] || fail "Wine does not say the user's name"
c="$prefix/drive_c"
local_programs="$c/users/$user/AppData/Local/Programs/Nibblers"
appdata="$c/users/$user/AppData/Roaming"
user_menu="$appdata/Microsoft/Windows/Start Menu/Programs/Nibblers"
common_menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Nibblers"
system32="$c/windows/system32"
settings="$appdata/Nibblers/nibblersConfig.cfg"
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Nibblers'
desktop_key='HKCU\Control Panel\Desktop'
kinds=$(cd "$root/resources/kinds" && ls -- *.nibbler *.bmp | sort)

# reg_value KEY NAME: the data of a value ("" and status 1 when it is not there).
reg_value() {
  local out
  out=$(wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r') || return 1
  # "    NAME    REG_SZ    DATA": the data may hold spaces.
  printf '%s\n' "$out" | awk -v n="$2" 'index($0, "    " n "    ") == 1 || $1 == n {
    sub(/^ *[^ ]+ +REG_[A-Z_]+ */, ""); print; found = 1 } END { exit !found }'
}
expect_value() {
  local got
  got=$(reg_value "$1" "$2") || fail "no value $1\\$2"
  [ "$got" = "$3" ] || fail "$1\\$2 is \"$got\", not \"$3\""
}
expect_no_key() { ! wine reg query "$1" >/dev/null 2>&1 || fail "the key $1 is still there"; }

# run_setup PROGRAM ARGS...: a setup or uninstaller to its end (the uninstaller runs from a copy
# of itself in the temporary folder, so the end is the end of every program in this prefix).
run_setup() {
  local log="$work/setup-$((++setup_runs)).log"
  timeout 60 wine "$@" >"$log" 2>&1 || fail "$* failed (status $?): $(cat "$log")"
  timeout 60 wineserver -w || fail "$* still runs after 60 s"
}
setup_runs=0

# setup_status PROGRAM ARGS...: a setup (or an uninstaller given _?=, which then runs in place
# and waits) to its end, whatever it ends with: its exit code in $status, what it wrote on its
# standard output in $status_log. Other programs of the prefix may go on running.
setup_status() {
  status_log="$work/status-$((++status_runs)).log"
  timeout 60 wine "$@" >"$status_log" 2>&1
  status=$?
  tr -d '\r' <"$status_log" >"$status_log.txt"
}
status_runs=0

# expect_status CODE WHAT: the last setup_status ended with CODE.
expect_status() {
  [ "$status" -eq "$1" ] || fail "$2 ended with exit code $status, not $1 ($(cat "$status_log.txt"))"
  say "$2: exit code $status: $(cat "$status_log.txt")"
}

# expect_unchanged SNAPSHOT WHAT: files and registry as in that snapshot.
expect_unchanged() {
  snapshot now
  diff "$1.files" now.files >changed.txt || fail "$2 changed files: $(grep '^[<>]' changed.txt | head)"
  diff "$1.reg" now.reg >changed.txt || fail "$2 changed the registry: $(grep '^[<>]' changed.txt | head)"
}

# The files and registry of this prefix, to compare before and after: once every program of the
# prefix has ended, but for a settings dialog kept open on purpose.
snapshot() {
  if [ -z "${dialog_pid:-}" ] || ! kill -0 "$dialog_pid" 2>/dev/null; then timeout 30 wineserver -w; fi
  (cd "$c" && find . -path ./users/"$user"/Temp -prune -o -print | sort) >"$work/$1.files"
  grep -i -n 'nibblers' "$prefix/user.reg" "$prefix/system.reg" >"$work/$1.reg" || true
}

# lnk_read FILE: "target|arguments" of a shell link (the layout of [MS-SHLLINK]).
lnk_read() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & 0x1:  # the item list of the target
    at += 2 + struct.unpack_from("<H", data, at)[0]
target = ""
if flags & 0x2:  # the link information: the local path of the target
    size, _, info_flags, _, base = struct.unpack_from("<IIIII", data, at)
    if info_flags & 0x1:
        target = data[at + base:data.index(b"\0", at + base)].decode("latin-1")
    at += size
strings = {}
for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "folder"), (0x20, "arguments"), (0x40, "icon")):
    if flags & bit:
        count = struct.unpack_from("<H", data, at)[0]
        width = 2 if flags & 0x80 else 1
        text = data[at + 2:at + 2 + count * width].decode("utf-16-le" if width == 2 else "latin-1")
        strings[name] = text.rstrip("\0")
        at += 2 + count * width
print(target + "|" + strings.get("arguments", ""))
PY
}

# expect_installed FOLDER SCR MENU ROOT: what a silent install leaves, in the scope of ROOT.
expect_installed() {
  local folder=$1 scr=$2 menu=$3 reg_root=$4 expected_kinds
  [ -f "$folder/read-me.txt" ] || fail "no read-me.txt in $folder"
  [ -f "$folder/uninstall.exe" ] || fail "no uninstall.exe in $folder"
  cmp -s "$build/nibblers.scr" "$scr" || fail "$scr is not the nibblers.scr built"
  cmp -s "$build/nibblers-make-kind.exe" "$folder/nibblers-make-kind.exe" || fail "no nibblers-make-kind.exe as built in $folder"
  expected_kinds=$(cd "$folder/kinds" 2>/dev/null && ls | sort)
  [ "$expected_kinds" = "$kinds" ] || fail "the gallery in $folder/kinds holds: $expected_kinds"
  local k
  for k in $kinds; do cmp -s "$root/resources/kinds/$k" "$folder/kinds/$k" || fail "kinds/$k differs from the sources"; done
  local windows_scr windows_folder
  windows_scr=$(winpath "$scr")
  windows_folder=$(winpath "$folder")
  # Start-menu entries: the saver with /c and /s, and the uninstaller.
  local entry
  while IFS='|' read -r entry target arguments; do
    [ -f "$menu/$entry.lnk" ] || fail "no Start-menu entry \"$entry\" in $menu"
    read_link=$(lnk_read "$menu/$entry.lnk") || fail "cannot read $menu/$entry.lnk"
    [ "$read_link" = "$target|$arguments" ] || fail "\"$entry\" starts \"$read_link\", not \"$target|$arguments\""
  done <<EOF
Nibblers Settings|$windows_scr|/c
Preview Nibblers|$windows_scr|/s
Uninstall Nibblers|$windows_folder\\uninstall.exe|
EOF
  # The entry in "Apps and features".
  local key="$reg_root\\$uninstall_key"
  while IFS='|' read -r name data; do
    expect_value "$key" "$name" "$data"
  done <<EOF
DisplayName|Nibblers screen saver
DisplayVersion|$version
NibblersVersion|$version_full
Publisher|The Nibblers project
DisplayIcon|$windows_scr,0
URLInfoAbout|https://github.com/nibblers-saver/nibblers
InstallLocation|$windows_folder
UninstallString|"$windows_folder\\uninstall.exe"
QuietUninstallString|"$windows_folder\\uninstall.exe" /S
NoModify|0x1
NoRepair|0x1
EOF
  local size
  size=$(reg_value "$key" EstimatedSize) || fail "no EstimatedSize"
  # The saver, the gallery and the uninstaller: more than 100 KiB, less than 100 MiB.
  ((size > 100 && size < 102400)) || fail "EstimatedSize is $size KiB"
  expect_value "$desktop_key" SCRNSAVE.EXE "$windows_scr"
  expect_value "$desktop_key" ScreenSaveActive 1
}

# Windows' name of any file here (Z: is the Unix root).
winpath_unix() { local p; p=$(realpath -m "$1"); printf 'Z:%s' "${p//\//\\}"; }

# Windows' name of a file in this prefix (drive C).
winpath() {
  local rel=${1#"$c"/}
  printf 'C:\\%s' "${rel//\//\\}"
}

# The installed saver runs over the whole screen and photographs it: its picture is the desktop
# shown before (a picture of one colour in a Wine window: Wine photographs only its own windows),
# then a key ends it.
expect_saver_runs() {
  local scr=$1 size
  size=$(screen_size)
  convert -size "$size" xc:'#12c0a8' BMP3:"$work/desktop.bmp" || fail "cannot draw the desktop picture"
  wine "$host" desktop "$(winpath_unix "$work/desktop.bmp")" 60 >"$work/desktop.log" 2>&1 &
  started_pids+=("$!")
  local desktop=$!
  poll_window '^Nibblers e2e desktop$' 20 >/dev/null ||
    fail "the desktop picture did not appear ($(cat "$work/desktop.log"))"
  sleep 0.5
  wine "$scr" /s >"$work/saver.log" 2>&1 &
  local saver=$!
  started_pids+=("$saver")
  local window
  window=$(poll_window '^Nibblers!$' 20)
  [ -n "$window" ] || fail "the installed saver showed no window ($(cat "$work/saver.log"))"
  sleep 1
  import -window root "$work/saver.png"
  local marker
  marker=$(count_color "$work/saver.png" '#12c0a8')
  local total=$(( ${size%x*} * ${size#*x} ))
  ((marker > total / 2)) || fail "the saver's picture holds $marker of $total pixels of the desktop it photographed"
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key space
  wait_pid_exit "$saver" 10 || fail "the saver did not end on a key"
  kill "$desktop" 2>/dev/null
}

# start_settings SCR: the settings dialog of an installed saver, started by its Windows name as
# Windows starts it; $dialog_pid, once it shows.
start_settings() {
  wine "$(winpath "$1")" /c >"$work/dialog.log" 2>&1 &
  dialog_pid=$!
  started_pids+=("$dialog_pid")
  [ -n "$(poll_window '^Nibblers! Settings$' 30)" ] || fail "$1 /c opened no settings dialog ($(cat "$work/dialog.log"))"
}

# The settings dialog, opened through the Start-menu entry as Explorer opens it, saves the file.
expect_settings_saved_from_menu() {
  local link=$1
  rm -f "$settings"
  wine start /wait "$(winpath "$link")" >"$work/settings.log" 2>&1 &
  local starter=$!
  started_pids+=("$starter")
  local window
  window=$(poll_window '^Nibblers! Settings$' 30)
  [ -n "$window" ] || fail "the Start-menu entry opened no settings dialog ($(cat "$work/settings.log"))"
  sleep 0.5
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key --delay 80 Return
  # "start /wait" may return before the program it started through the link ends.
  local i
  for i in $(seq 150); do
    xdotool search --onlyvisible --name '^Nibblers! Settings$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool search --onlyvisible --name '^Nibblers! Settings$' >/dev/null 2>&1 && fail "the settings dialog did not close on Enter"
  timeout 30 wineserver -w || fail "the settings dialog's program did not end"
  [ -s "$settings" ] || fail "the settings dialog saved no file at $settings"
}

# older_setup [SCR]: the same setup, numbered as an older release (the upgrade path of a real
# user), with the saver built or another one.
older_setup() {
  makensis -V1 -NOCD -DVERSION=1.0.0.0 -DSCR="${1:-$build/nibblers.scr}" -DMAKEKIND="$build/nibblers-make-kind.exe" -DSOURCE="$root" \
    -DFILES="$build/setup/files.nsh" -DOUTFILE="$work/nibblers-1.0.0.0-setup.exe" \
    "$root/install/win32/nibblers.nsi" >"$work/makensis.log" 2>&1 || fail "makensis failed: $(cat "$work/makensis.log")"
  echo "$work/nibblers-1.0.0.0-setup.exe"
}

case $case_name in
current_user)
  # A screen saver chosen before, to be given back.
  wine reg add "$desktop_key" /v SCRNSAVE.EXE /d 'C:\windows\system32\previous.scr' /f >/dev/null 2>&1 &&
    wine reg add "$desktop_key" /v ScreenSaveActive /d 0 /f >/dev/null 2>&1 || fail "cannot set the previous screen saver"
  # The older one goes into a folder of the user's choice, in a folder of the user's own (a name
  # with a space, which has a short name); the upgrade finds it there by itself.
  folder="$c/users/$user/Screen savers/Nibblers"
  mkdir -p "$(dirname "$folder")"
  snapshot before
  [ ! -s before.reg ] || fail "the shared prefix already knows Nibblers: $(cat before.reg)"
  command -v makensis >/dev/null || fail "missing makensis (scripts/setup.sh installs nsis)"
  old=$(older_setup) || exit 1
  run_setup cmd /c "$(winpath_unix "$old") /S /CURRENTUSER /D=$(winpath "$folder")"
  expect_value "HKCU\\$uninstall_key" DisplayVersion 1.0.0.0
  expect_value "HKCU\\$uninstall_key" InstallLocation "$(winpath "$folder")"
  say "the older version is installed"
  expect_settings_saved_from_menu "$user_menu/Nibblers Settings.lnk"
  printf 'kept\r\n' >>"$settings"
  cp "$settings" settings.kept
  say "the Start-menu settings entry saved $settings"

  run_setup "$setup" /S /CURRENTUSER
  expect_installed "$folder" "$folder/nibblers.scr" "$user_menu" HKCU
  [ ! -e "$local_programs" ] || fail "the upgrade installed into $local_programs, not over the older version"
  cmp -s "$settings" settings.kept || fail "the upgrade changed the settings file"
  ! wine reg query "HKLM\\$uninstall_key" >/dev/null 2>&1 || fail "a current-user install wrote HKLM\\$uninstall_key"
  [ ! -e "$system32/nibblers.scr" ] || fail "a current-user install wrote into System32"
  say "upgraded to $version in place; the settings file is unchanged"
  expect_saver_runs "$folder/nibblers.scr"
  say "the installed saver runs and photographs the screen"

  # Windows' own settings may have named it by its short name since: still ours.
  printf '@for %%%%I in (%%1) do @echo %%%%~sI\r\n' >short.bat
  short=$(wine cmd /c "$(winpath_unix short.bat)" "$(winpath "$folder/nibblers.scr")" 2>/dev/null | tr -d '\r')
  [[ "$short" == *'~'* ]] || fail "Wine gave no short name for the saver: $short"
  wine reg add "$desktop_key" /v SCRNSAVE.EXE /d "$short" /f >/dev/null 2>&1 || fail "cannot name the saver $short"
  run_setup "$folder/uninstall.exe" /S
  expect_value "$desktop_key" SCRNSAVE.EXE 'C:\windows\system32\previous.scr'
  expect_value "$desktop_key" ScreenSaveActive 0
  cmp -s "$settings" settings.kept || fail "the uninstaller did not keep the settings file"
  snapshot after
  diff before.files after.files | grep '^[<>]' | grep -v -x '> ./users/'"$user"'/AppData/Roaming/Nibblers' |
    grep -v -x '> ./users/'"$user"'/AppData/Roaming/Nibblers/nibblersConfig.cfg' >left.txt
  [ ! -s left.txt ] || fail "the uninstall left the files differing from before: $(cat left.txt)"
  [ ! -s after.reg ] || fail "the uninstall left registry entries: $(cat after.reg)"
  say "the uninstall removed every file and key, gave back the previous screen saver and kept the settings"
  ;;
all_users)
  # No screen saver chosen before: none after either.
  wine reg delete "$desktop_key" /v SCRNSAVE.EXE /f >/dev/null 2>&1
  snapshot before
  before_active=$(reg_value "$desktop_key" ScreenSaveActive)
  [ ! -s before.reg ] || fail "the shared prefix already knows Nibblers: $(cat before.reg)"
  folder="$c/Nibblers test"
  # /D= takes the rest of the command line, spaces and all, unquoted: typed as in a console.
  run_setup cmd /c "$(winpath_unix "$setup") /S /ALLUSERS /D=$(winpath "$folder")"
  expect_installed "$folder" "$system32/nibblers.scr" "$common_menu" HKLM
  expect_value "HKLM\\Software\\Nibblers" InstallLocation "$(winpath "$folder")"
  ! wine reg query "HKCU\\$uninstall_key" >/dev/null 2>&1 || fail "an all-users install wrote HKCU\\$uninstall_key"
  say "installed for all users into System32 and $(winpath "$folder")"
  expect_saver_runs "$system32/nibblers.scr"
  say "the installed saver runs and photographs the screen"
  # Its settings dialog, in System32, starts the nibbler dialog in the installed gallery: a bare
  # file name typed there is found in it.
  wine "$system32/nibblers.scr" /c >"$work/settings.log" 2>&1 &
  configure=$!
  started_pids+=("$configure")
  window=$(poll_window '^Nibblers! Settings$' 30)
  [ -n "$window" ] || fail "the settings dialog did not open ($(cat "$work/settings.log"))"
  sleep 0.5
  wine "$probe" --click '&Add nibbler...' >/dev/null 2>&1 || fail "no button &Add nibbler..."
  open=$(poll_window '^Add a nibbler$' 30)
  [ -n "$open" ] || fail "the nibbler dialog did not open"
  sleep 0.3
  timeout 5 xdotool windowfocus --sync "$open" 2>/dev/null
  xdotool key --delay 80 ctrl+a
  xdotool type --delay 25 ant.nibbler
  xdotool key --delay 80 Return
  for i in $(seq 100); do
    xdotool search --onlyvisible --name '^Add a nibbler$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool search --onlyvisible --name '^Add a nibbler$' >/dev/null 2>&1 &&
    fail "ant.nibbler is not in the folder where the nibbler dialog starts: not the installed gallery"
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key --delay 80 alt+o
  wait_pid_exit "$configure" 15 || fail "the settings dialog did not close on Ok"
  kind=$(sed -n 15p "$settings" | tr -d '\r')
  [ "$kind" = "$(winpath "$folder")\kinds\ant.nibbler" ] ||
    fail "the kind added from the nibbler dialog's first folder is \"$kind\", not the installed gallery's ant"
  say "the settings dialog finds the installed gallery"

  run_setup "$folder/uninstall.exe" /S /REMOVESETTINGS
  ! reg_value "$desktop_key" SCRNSAVE.EXE >/dev/null || fail "SCRNSAVE.EXE is set after the uninstall: $(reg_value "$desktop_key" SCRNSAVE.EXE)"
  [ "$(reg_value "$desktop_key" ScreenSaveActive)" = "$before_active" ] || fail "ScreenSaveActive was not given back"
  expect_no_key "HKLM\\$uninstall_key"
  expect_no_key 'HKLM\Software\Nibblers'
  expect_no_key 'HKCU\Software\Nibblers'
  snapshot after
  diff before.files after.files | grep '^[<>]' >left.txt
  [ ! -s left.txt ] || fail "the uninstall left the files differing from before: $(cat left.txt)"
  [ ! -s after.reg ] || fail "the uninstall left registry entries: $(cat after.reg)"
  say "the uninstall with /REMOVESETTINGS removed every file and key, the settings too"
  ;;
pages)
  # A user's way through the pages: for this user only, with neither the Start-menu entries nor
  # the screen saver chosen, so that the finish page offers the folder (and opens it). Then the
  # uninstaller's pages with the install's settings dialog open: the uninstaller says Nibblers
  # is running and closes it. Each page is photographed, and each differs from the one before.
  shots=${NIBBLERS_SHOTS:-$work}
  mkdir -p "$shots"
  saver_before=$(reg_value "$desktop_key" SCRNSAVE.EXE)
  wine "$setup" >"$work/setup.log" 2>&1 &
  setup_pid=$!
  started_pids+=("$setup_pid")
  window=$(poll_window '^Nibblers Setup$' 30)
  [ -n "$window" ] || fail "the setup showed no window ($(cat "$work/setup.log"))"
  previous=
  # page NAME KEYS...: photographs the page, then presses the keys.
  page() {
    local name=$1 shot="$shots/installer-$1.png" deviation
    shift
    sleep 1.5
    import -window "$window" "$shot" || fail "cannot photograph the $name page"
    deviation=$(convert "$shot" -colorspace gray -format '%[fx:standard_deviation]' info:)
    awk -v d="$deviation" 'BEGIN { exit !(d > 0.05) }' || fail "the $name page looks blank"
    if [ -n "$previous" ] && [ "$(compare -metric AE "$previous" "$shot" null: 2>&1)" = 0 ]; then
      fail "the $name page looks as the page before it: a key did not reach the setup"
    fi
    previous=$shot
    timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
    [ $# -eq 0 ] || xdotool key --delay 150 "$@"
  }
  page welcome Return
  page scope alt+m Return
  page components Down space Down space
  page components-unticked Return
  page folder Return
  for i in $(seq 300); do
    [ -f "$local_programs/uninstall.exe" ] && break
    sleep 0.1
  done
  page finish Return
  wait_pid_exit "$setup_pid" 10 || fail "the setup did not end on its last page"
  folder_window=$(poll_window '^Nibblers$' 20)
  [ -n "$folder_window" ] || fail "Finish did not open the folder of nibblers.scr"
  timeout 5 xdotool windowfocus --sync "$folder_window" 2>/dev/null
  xdotool key alt+F4
  cmp -s "$build/nibblers.scr" "$local_programs/nibblers.scr" || fail "no nibblers.scr as built in $local_programs"
  [ ! -e "$user_menu" ] || fail "the Start-menu entries were made though unticked"
  [ "$(reg_value "$desktop_key" SCRNSAVE.EXE)" = "$saver_before" ] || fail "the screen saver was chosen though unticked"
  say "installed for this user through the pages, nothing else chosen; Finish opened the folder; pictures in $shots"

  start_settings "$local_programs/nibblers.scr"
  wine "$local_programs/uninstall.exe" >"$work/uninstall.log" 2>&1 &
  started_pids+=("$!")
  window=$(poll_window '^Nibblers Uninstall' 30)
  [ -n "$window" ] || fail "the uninstaller showed no window ($(cat "$work/uninstall.log"))"
  page uninstall-confirm Return
  page uninstall-components Return
  # Its message box, of the same title: photographed, then OK closes Nibblers.
  for i in $(seq 100); do
    box=$(xdotool search --onlyvisible --name '^Nibblers Uninstall' 2>/dev/null | grep -vx "$window" | head -n 1)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "the uninstaller did not say that Nibblers is running"
  sleep 0.5
  import -window root "$shots/installer-uninstall-running.png"
  timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key Return
  wait_pid_exit "$dialog_pid" 15 || fail "the uninstaller did not close the settings dialog"
  for i in $(seq 300); do
    [ -e "$local_programs" ] || break
    sleep 0.1
  done
  page uninstall-done Return
  timeout 60 wineserver -w || fail "the uninstaller still runs"
  [ ! -e "$local_programs" ] || fail "the uninstall left $local_programs: $(ls -R "$local_programs")"
  say "the uninstaller closed the running settings dialog and removed everything"
  ;;
refusals)
  # Every switch and exit code of /? (and the README's table of them); then what is refused
  # changes nothing: the files, the registry and the screen saver chosen stay as they were.
  setup_status "$setup" '/?'
  expect_status 0 "/?" >/dev/null
  for switch in /S /ALLUSERS /CURRENTUSER /CLOSE /DOWNGRADE /D=folder '/?'; do
    grep -q "^	$switch	" "$status_log.txt" || fail "/? does not explain $switch: $(cat "$status_log.txt")"
  done
  for code in 0 1 2 3 4 5 6 7 8; do
    grep -q "^	$code	" "$status_log.txt" || fail "/? does not list exit code $code"
    grep -q "^| $code | " "$root/README.md" || fail "README.md does not list the setup's exit code $code"
  done
  wine reg add "$desktop_key" /v SCRNSAVE.EXE /d 'C:\windows\system32\previous.scr' /f >/dev/null 2>&1 ||
    fail "cannot set the previous screen saver"
  snapshot before
  setup_status "$setup" /S /ALLUSERS /CURRENTUSER
  expect_status 2 "/ALLUSERS /CURRENTUSER together"
  expect_unchanged before "the refused setup"
  # A folder it cannot write (as root, made immutable: root writes anywhere else), and a name
  # with a file where a folder would be.
  locked="$work/locked"
  mkdir -p "$locked"
  if [ "$(id -u)" -eq 0 ]; then
    chattr +i "$locked" || fail "cannot make $locked immutable"
    cleanup_steps+=("chattr -i '$locked'")
  else
    chmod a-w "$locked"
  fi
  printf 'x' >"$c/afile"
  snapshot before
  for args in "/CURRENTUSER /D=$(winpath_unix "$locked")\\Nibblers" "/ALLUSERS /D=$(winpath_unix "$locked")" \
    "/CURRENTUSER /D=C:\\afile\\Nibblers"; do
    # shellcheck disable=SC2086  # the arguments, split as typed
    setup_status "$setup" /S $args
    expect_status 3 "/S $args"
    expect_unchanged before "/S $args"
    grep -qF "${args#*/D=}" "$status_log.txt" || fail "/S $args does not name the folder"
  done
  expect_value "$desktop_key" SCRNSAVE.EXE 'C:\windows\system32\previous.scr'
  say "a folder it cannot write: exit code 3, no file, no registry entry, the screen saver as chosen before"
  ;;
running)
  # An older install runs its settings dialog: a silent upgrade stops (4) and replaces nothing,
  # with /CLOSE it closes the dialog and replaces the saver; the uninstall likewise.
  cp "$build/nibblers.scr" older.scr && printf 'an older saver' >>older.scr
  command -v makensis >/dev/null || fail "missing makensis (scripts/setup.sh installs nsis)"
  old=$(older_setup "$work/older.scr") || exit 1
  run_setup "$old" /S /CURRENTUSER
  scr="$local_programs/nibblers.scr"
  cmp -s older.scr "$scr" || fail "the older setup did not install its saver"
  start_settings "$scr"
  snapshot before
  setup_status "$setup" /S
  expect_status 4 "the silent upgrade while the settings dialog runs"
  expect_unchanged before "the upgrade refused"
  kill -0 "$dialog_pid" 2>/dev/null || fail "the refused upgrade ended the settings dialog"
  setup_status "$setup" /S /CLOSE
  expect_status 0 "the silent upgrade with /CLOSE"
  wait_pid_exit "$dialog_pid" 10 || fail "the upgrade with /CLOSE left the settings dialog running"
  expect_installed "$local_programs" "$scr" "$user_menu" HKCU
  say "the upgrade closed the settings dialog and replaced the saver"

  start_settings "$scr"
  snapshot before
  setup_status "$local_programs/uninstall.exe" /S "_?=$(winpath "$local_programs")"
  expect_status 4 "the silent uninstall while the settings dialog runs"
  expect_unchanged before "the uninstall refused"
  run_setup "$local_programs/uninstall.exe" /S /CLOSE
  wait_pid_exit "$dialog_pid" 10 || fail "the uninstall with /CLOSE left the settings dialog running"
  [ ! -e "$local_programs" ] || fail "the uninstall with /CLOSE left $local_programs: $(ls -R "$local_programs")"
  say "the uninstall with /CLOSE closed the settings dialog and removed everything"
  ;;
one_install)
  # Installed for this user, the setup run again (here as an administrator, whose default is
  # everyone) upgrades that install: one entry, one Start-menu folder. Another scope or folder
  # is refused (8), a downgrade too unless asked for (6), and a second setup while one runs (7).
  wine reg add "$desktop_key" /v SCRNSAVE.EXE /d 'C:\windows\system32\previous.scr' /f >/dev/null 2>&1 &&
    wine reg add "$desktop_key" /v ScreenSaveActive /d 0 /f >/dev/null 2>&1 || fail "cannot set the previous screen saver"
  run_setup "$setup" /S /CURRENTUSER
  run_setup "$setup" /S
  expect_installed "$local_programs" "$local_programs/nibblers.scr" "$user_menu" HKCU
  expect_no_key "HKLM\\$uninstall_key"
  [ ! -e "$system32/nibblers.scr" ] && [ ! -e "$common_menu" ] || fail "the second setup installed for everyone too"
  say "the setup run again upgraded the install for this user: one entry in Apps and features"
  snapshot before
  setup_status "$setup" /S /ALLUSERS
  expect_status 8 "/ALLUSERS over an install for this user"
  setup_status "$setup" /S '/D=C:\Elsewhere'
  expect_status 8 "/D= another folder"
  old=$(older_setup) || exit 1
  setup_status "$old" /S
  expect_status 6 "the older setup over the newer install"
  expect_unchanged before "the refused setups"
  setup_status "$old" /S /DOWNGRADE
  expect_status 0 "the older setup with /DOWNGRADE"
  expect_value "HKCU\\$uninstall_key" DisplayVersion 1.0.0.0

  # The pages say what is installed; meanwhile a second setup says so and ends.
  shots=${NIBBLERS_SHOTS:-$work}
  mkdir -p "$shots"
  wine "$setup" >"$work/setup.log" 2>&1 &
  setup_pid=$!
  started_pids+=("$setup_pid")
  window=$(poll_window '^Nibblers Setup$' 30)
  [ -n "$window" ] || fail "the setup showed no window ($(cat "$work/setup.log"))"
  sleep 1
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key Return
  sleep 1.5
  import -window "$window" "$shots/installer-scope-upgrade.png"
  wine "$probe" --read-window 'Nibblers Setup' >scope.txt 2>&1 || fail "cannot read the scope page: $(cat scope.txt)"
  tr -d '\r' <scope.txt >scope.read
  grep -q "^Button disabled: &Anyone who uses this computer" scope.read || fail "the scope page offers everyone: $(cat scope.read)"
  grep -q "^Button checked: Only for &me" scope.read || fail "the scope page does not choose this user: $(cat scope.read)"
  grep -q "^Static: Nibblers 1.0.0.0 is installed for you only, in $(winpath "$local_programs" | sed 's/\\/\\\\/g'). This setup upgrades it there" scope.read ||
    fail "the scope page does not say what is installed: $(cat scope.read)"
  setup_status "$setup" /S
  expect_status 7 "a second setup while one runs"
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key Escape
  sleep 1
  xdotool key Return  # "Are you sure you want to quit?"
  wait_pid_exit "$setup_pid" 10 || fail "the setup did not end on Cancel"

  # Two installs, as earlier setups made them (for this user, then for everyone as an
  # administrator; here while the first one's entry is out of sight): uninstalled in the order
  # that used to lose the screen saver chosen before, the first leaves Nibblers chosen from the
  # other, and the last gives back the one chosen before.
  run_setup "$local_programs/uninstall.exe" /S
  expect_value "$desktop_key" SCRNSAVE.EXE 'C:\windows\system32\previous.scr'
  run_setup "$setup" /S /CURRENTUSER
  wine reg export "HKCU\\$uninstall_key" "$(winpath_unix mine.reg)" /y >/dev/null 2>&1 &&
    wine reg delete "HKCU\\$uninstall_key" /f >/dev/null 2>&1 || fail "cannot hide the install for this user"
  all_folder="$c/Nibblers for all"
  run_setup cmd /c "$(winpath_unix "$setup") /S /ALLUSERS /D=$(winpath "$all_folder")"
  wine reg import "$(winpath_unix mine.reg)" >/dev/null 2>&1 || fail "cannot bring back the install for this user"
  expect_value "$desktop_key" SCRNSAVE.EXE "$(winpath "$system32/nibblers.scr")"
  run_setup "$local_programs/uninstall.exe" /S
  expect_value "$desktop_key" SCRNSAVE.EXE "$(winpath "$system32/nibblers.scr")"
  run_setup "$all_folder/uninstall.exe" /S
  expect_value "$desktop_key" SCRNSAVE.EXE 'C:\windows\system32\previous.scr'
  expect_value "$desktop_key" ScreenSaveActive 0
  expect_no_key 'HKCU\Software\Nibblers'
  say "two installs of earlier setups: the previous screen saver came back after both uninstalls"
  ;;
signed)
  # The setup carries the version and the icon; signed as README.md says (a certificate made for
  # this test only), the setup, the uninstaller it writes and the saver it installs verify.
  strings -a -el "$setup" >setup.strings
  for expected in "Nibblers setup" "$version" "The Nibblers project" "Nibblers"; do
    grep -qxF "$expected" setup.strings || fail "the setup's version information lacks \"$expected\""
  done
  python3 - "$root/resources/nibblers.ico" "$setup" <<'PY' || fail "the setup does not carry the project's icon"
import struct, sys
icon = open(sys.argv[1], "rb").read()
program = open(sys.argv[2], "rb").read()
count = struct.unpack_from("<H", icon, 4)[0]
images = [struct.unpack_from("<II", icon, 6 + 16 * i + 8) for i in range(count)]
missing = [i for i, (size, at) in enumerate(images) if icon[at:at + size] not in program]
sys.exit(1 if missing else 0)
PY
  command -v makensis >/dev/null && command -v osslsigncode >/dev/null && command -v openssl >/dev/null ||
    fail "missing makensis, osslsigncode or openssl (scripts/setup.sh installs them)"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 \
    -subj "/CN=Nibblers test signer" -addext extendedKeyUsage=codeSigning >openssl.log 2>&1 &&
    openssl pkcs12 -export -out cert.pfx -inkey key.pem -in cert.pem -passout pass:only-a-test >>openssl.log 2>&1 ||
    fail "cannot make a test certificate: $(cat openssl.log)"
  printf 'only-a-test\n' >pass.txt
  export NIBBLERS_SIGN_PFX="$work/cert.pfx" NIBBLERS_SIGN_PASS_FILE="$work/pass.txt"
  cp "$build/nibblers.scr" nibblers.scr
  bash "$root/scripts/sign-windows.sh" nibblers.scr >sign.log 2>&1 || fail "signing nibblers.scr failed: $(cat sign.log)"
  makensis -V1 -NOCD -DVERSION="$version_full" -DVERSION_TEXT="$version" -DSCR="$work/nibblers.scr" -DMAKEKIND="$build/nibblers-make-kind.exe" -DSOURCE="$root" \
    -DFILES="$build/setup/files.nsh" -DOUTFILE="$work/signed-setup.exe" \
    -DSIGN="bash \"$root/scripts/sign-windows.sh\"" "$root/install/win32/nibblers.nsi" >makensis.log 2>&1 ||
    fail "makensis with signing failed: $(cat makensis.log)"
  verify() { osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1 || fail "$1 does not verify: $(cat "$work/verify.log")"; }
  verify signed-setup.exe
  # A file changed after signing no longer verifies: the check is a real one.
  cp signed-setup.exe tampered.exe && printf 'x' | dd of=tampered.exe bs=1 seek=2000 conv=notrunc 2>/dev/null
  ! osslsigncode verify -CAfile cert.pem -in tampered.exe >/dev/null 2>&1 || fail "a changed setup still verifies"
  run_setup signed-setup.exe /S /CURRENTUSER
  verify "$local_programs/nibblers.scr"
  verify "$local_programs/uninstall.exe"
  say "the setup, its uninstaller and the saver are signed and verify"
  run_setup "$local_programs/uninstall.exe" /S
  [ ! -e "$local_programs" ] || fail "the signed uninstaller left $local_programs"
  ;;
*)
  fail "unknown case"
  ;;
esac
echo PASS
