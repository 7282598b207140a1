#!/usr/bin/env bash
# The Windows programs in a folder whose name lies outside ASCII (and outside any ANSI code
# page), under Wine, as for a user called José whose gallery lies in his own folder: the setup
# installs there; the installed saver shows the installed gallery's ladybird and eats to a
# picture kept there; its settings file there goes through the settings dialog byte for byte;
# the installed kind maker writes there; the uninstaller removes it all.
#   folders_e2e.sh start | stop | latin1 | cjk | symbols | emoji | spaces
# Environment (tests/e2e/win32_folders.cmake): NIBBLERS_E2E_WIN_DIR (the win64 build),
# NIBBLERS_E2E_SETUP (its setup program), NIBBLERS_E2E_WORK (this test's folder),
# NIBBLERS_E2E_SHARED (the cases' one Wine prefix: made by start, removed by stop; each case
# leaves it as it found it), NIBBLERS_SOURCE_DIR; DISPLAY and WINEPREFIX from the test run.
set -uo pipefail

case_name=${1:?usage: folders_e2e.sh start|stop|CASE}
build=${NIBBLERS_E2E_WIN_DIR:?}
setup=${NIBBLERS_E2E_SETUP:?}
work=${NIBBLERS_E2E_WORK:?}
shared=${NIBBLERS_E2E_SHARED:?}
root=${NIBBLERS_SOURCE_DIR:?}
# shellcheck source=scripts/display.sh
source "$root/scripts/display.sh"
# shellcheck source=tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"

nibblers_init_wine "$root" || fail "cannot prepare the Wine prefix"
prefix="$shared/prefix"
case $case_name in
start)
  # A prefix of the cases' own (hard links to the shared one, its registry copied): the setup
  # writes the registry, which the other tests' prefix must never see.
  rm -rf "$shared"
  mkdir -p "$prefix"
  cp -al "$WINEPREFIX/drive_c" "$prefix/" &&
    cp -a "$WINEPREFIX/dosdevices" "$WINEPREFIX/.update-timestamp" "$WINEPREFIX"/*.reg "$prefix/" ||
    fail "cannot make the cases' prefix from $WINEPREFIX"
  echo PASS
  exit 0
  ;;
stop)
  [ ! -d "$prefix" ] || WINEPREFIX="$prefix" timeout 30 wineserver -k 2>/dev/null
  rm -rf "$shared"
  echo PASS
  exit 0
  ;;
latin1) name='Prógrâmmé' ;;
cjk) name='日本' ;;
symbols) name='✓ ★' ;;
emoji) name='🐞' ;;
spaces) name='my kinds' ;;  # all ASCII: what worked before, for comparison
*) fail "no such case" ;;
esac

[ -f "$prefix/system.reg" ] || fail "no prefix in $prefix: the fixture e2e.win32.folders.start makes it (ctest -R brings it along)"
need_built win64 "$setup" "$build/nibblers.scr" "$build/nibblers-e2e-host.exe"
need wine wineserver xdotool import convert identify
export WINEPREFIX="$prefix"
# Start-menu entries stay inside Wine: no menu files in this machine's home.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
enter_work
[ -n "${DISPLAY:-}" ] || start_x_server Xvfb -screen 0 "${NIBBLERS_XVFB_SCREEN:-1024x768x24}"

folder="$prefix/drive_c/$name"
win="C:\\$name"
installed="$win\\Nibblers"
# Whatever a failure leaves, the next case finds the prefix as this one did.
cleanup_steps+=("[ ! -f '$folder/Nibblers/uninstall.exe' ] || timeout 60 wine '$installed\\uninstall.exe' /S >/dev/null 2>&1"
  "timeout 30 wineserver -w 2>/dev/null" "rm -rf '$folder'")
trap e2e_cleanup EXIT
rm -rf "$folder"
mkdir -p "$folder"
cp "$root/tests/fixtures/drawings/walker_right.png" "$folder/walker.png"
convert -size 40x30 xc:'#00ffff' "$folder/eat.png" || fail "cannot draw the picture to eat to"

# The setup, silent, into $win\Nibblers. /D= takes the rest of the command line unquoted: given
# as words, Wine joins them with spaces and quotes none.
# shellcheck disable=SC2046  # split at the spaces on purpose
timeout 60 wine "$setup" /S /CURRENTUSER $(printf '%s' "/D=$installed") >setup.log 2>&1
status=$?
timeout 30 wineserver -w
[ "$status" -eq 0 ] || fail "the setup into $installed ended with exit code $status: $(cat setup.log)"
cmp -s "$build/nibblers.scr" "$folder/Nibblers/nibblers.scr" || fail "the setup put no nibblers.scr as built in $installed"
[ -f "$folder/Nibblers/kinds/ladybird.nibbler" ] || fail "the setup put no gallery in $installed"

# The settings file lies there too, naming the installed ladybird (weighted 100 to the built-in
# kind's 1) and the picture there.
export NIBBLERS_CONFIG="$win\\nibblersConfig.cfg"
wine "$build/nibblers-e2e-host.exe" write-settings "$NIBBLERS_CONFIG" interval=20 numberOfNibblers=20 hunger=100 \
  eatMode=1 imageMode=2 "imageFilename=$win\\eat.png" \
  "kind=1:<default nibbler>" "kind=100:$installed\\kinds\\ladybird.nibbler" >host.log 2>&1 ||
  fail "cannot write the settings file $NIBBLERS_CONFIG: $(cat host.log)"
cp "$folder/nibblersConfig.cfg" settings.before || fail "no settings file in $folder"

# The installed saver over a desktop picture for 5 s: the ladybird's red, and the picture's cyan
# where the nibblers ate.
draw_desktop desktop.png
convert desktop.png BMP3:desktop.bmp || fail "cannot convert the desktop picture"
wine "$build/nibblers-e2e-host.exe" desktop "Z:$(realpath desktop.bmp | tr / '\\')" 60 >desktop.log 2>&1 &
started_pids+=("$!")
desktop_pid=$!
[ -n "$(poll_window '^Nibblers e2e desktop$' 20)" ] || fail "the desktop picture did not appear ($(cat desktop.log))"
sleep 0.5
wine "$installed\\nibblers.scr" /s >saver.log 2>&1 &
saver_pid=$!
started_pids+=("$saver_pid")
saver_window=$(poll_window '^Nibblers!$' 20)
[ -n "$saver_window" ] || fail "the installed saver showed no window ($(cat saver.log))"
sleep 5
import -window root shot.png || fail "import failed"
# Red as the ladybird's shell: red above half, green and blue below three tenths.
red=$(convert shot.png \( -clone 0 -channel R -separate +channel -threshold 50% \) \
  \( -clone 0 -channel G -separate +channel -negate -threshold 70% \) \
  \( -clone 0 -channel B -separate +channel -negate -threshold 70% \) \
  -delete 0 -compose multiply -flatten -format '%[fx:round(mean*w*h)]' info:)
picture=$(count_color shot.png '#00ffff')
timeout 5 xdotool windowfocus --sync "$saver_window" 2>/dev/null
xdotool key space
wait_pid_exit "$saver_pid" 10 || fail "the saver did not end on a key"
kill "$desktop_pid" 2>/dev/null
say "$win: $red red ladybird pixels, $picture pixels of the picture after 5 s"
[ "$red" -gt 500 ] || fail "the ladybird of $installed\\kinds does not show ($red red pixels; see $work/shot.png; $(cat saver.log))"
[ "$picture" -gt 500 ] || fail "the picture $win\\eat.png does not show where the nibblers ate (see $work/shot.png)"

# The settings dialog reads that file and, on Ok, writes it again byte for byte.
wine "$installed\\nibblers.scr" /c >dialog.log 2>&1 &
dialog_pid=$!
started_pids+=("$dialog_pid")
dialog=$(poll_window '^Nibblers! Settings$' 30)
[ -n "$dialog" ] || fail "the settings dialog did not open ($(cat dialog.log))"
sleep 0.5
timeout 5 xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool key --delay 80 Return
wait_pid_exit "$dialog_pid" 15 || fail "the settings dialog did not close on Enter"
cmp -s settings.before "$folder/nibblersConfig.cfg" ||
  fail "the settings dialog changed $NIBBLERS_CONFIG: $(diff <(tr -d '\r' <settings.before) <(tr -d '\r' <"$folder/nibblersConfig.cfg"))"

# The installed kind maker, from a drawing there into a new folder there.
timeout 60 wine "$installed\\nibblers-make-kind.exe" --facing right --output "$win\\made\\walker.nibbler" "$win\\walker.png" \
  >make-kind.log 2>&1 || fail "the kind maker failed: $(cat make-kind.log)"
[ "$(head -n 1 "$folder/made/walker.nibbler" | tr -d '\r')" = walker.bmp ] || fail "the kind maker wrote no walker.nibbler in $win\\made"
identify "$folder/made/walker.bmp" >/dev/null 2>&1 || fail "the kind maker wrote no strip walker.bmp in $win\\made"

timeout 60 wine "$installed\\uninstall.exe" /S >uninstall.log 2>&1
timeout 60 wineserver -w
[ ! -e "$folder/Nibblers" ] || fail "the uninstaller left $installed: $(ls -R "$folder/Nibblers")"
say "$win: the settings went through the dialog byte for byte, the kind maker wrote there, the setup installed and removed it"
echo PASS
