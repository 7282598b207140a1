#!/usr/bin/env bash
# Whole-program tests of nibblers.scr (the Windows build) under Wine on an X display.
#   saver_e2e.sh CASE
# Environment (set by tests/e2e/win32_saver.cmake): NIBBLERS_SCR, NIBBLERS_E2E_HOST (the test
# host program), NIBBLERS_E2E_WORK (this test's own folder), NIBBLERS_SOURCE_DIR. DISPLAY and
# WINEPREFIX come from the test run (tests/e2e/README.md); without a DISPLAY the script starts
# an Xvfb of its own.
#
# Wine's screen holds only Wine's windows (the X root's picture is not part of it), so the
# "desktop" that the saver photographs is a picture shown by the host program in a plain window.
set -uo pipefail

case_name=${1:?usage: saver_e2e.sh CASE}
scr=${NIBBLERS_SCR:?}
host=${NIBBLERS_E2E_HOST:?}
work=${NIBBLERS_E2E_WORK:?}
root=${NIBBLERS_SOURCE_DIR:?}
# shellcheck source=scripts/display.sh
source "$root/scripts/display.sh"
# shellcheck source=tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"

need_built win64 "$scr" "$host"
need wine wineserver xdotool xwininfo import compare convert display
enter_work
# Wine's desktop process belongs to the display it started on: with an X server of this test's
# own, let this prefix's Wine server end before the display goes, so the next test starts afresh.
# shellcheck disable=SC2016  # read at exit
cleanup_steps+=('[ ${#display_servers[@]} -eq 0 ] || timeout 30 wineserver -w 2>/dev/null')
trap e2e_cleanup EXIT

# An X server as start_x_server starts one, once a Wine server still running in this prefix has
# ended: it would keep the other display.
start_wine_x_server() {
  timeout 30 wineserver -w 2>/dev/null || fail "Wine is still busy in $WINEPREFIX; cannot switch displays"
  start_x_server "$@"
}

nibblers_init_wine "$root" || fail "cannot prepare the Wine prefix"
if [ -z "${DISPLAY:-}" ]; then
  start_wine_x_server Xvfb -screen 0 1024x768x24
fi

# Z: is the Unix root in every Wine prefix.
winpath() { local p; p=$(realpath -m "$1"); printf 'Z:%s' "${p//\//\\}"; }

settings="$work/nibblersConfig.cfg"
export NIBBLERS_CONFIG
NIBBLERS_CONFIG=$(winpath "$settings")

# write_settings name=value...: the settings file of this test (defaults where not named).
write_settings() {
  wine "$host" write-settings "$NIBBLERS_CONFIG" "$@" || fail "cannot write the settings file"
}

# run_bg LOG PROGRAM ARGS...: starts a Wine program in the background; its pid is in $last_pid.
run_bg() {
  local log=$1
  shift
  wine "$@" >"$log" 2>&1 &
  last_pid=$!
  started_pids+=("$last_pid")
}

wait_window() { find_window "$@"; }
wait_exit() { wait_pid_exit "$@"; }

# show_desktop: a picture with no magenta in it, shown over the whole screen as the desktop.
show_desktop() {
  draw_desktop desktop.png
  convert desktop.png BMP3:desktop.bmp || fail "cannot convert the desktop picture"
  run_bg desktop.log "$host" desktop "$(winpath desktop.bmp)" 110
  [ -n "$(wait_window '^Nibblers e2e desktop$')" ] || fail "the desktop picture window did not appear"
  sleep 0.5
}

# start_saver ARGS...: nibblers.scr in the background; $saver_pid, and $saver_window once shown.
start_saver() {
  run_bg saver.log "$scr" "$@"
  saver_pid=$last_pid
  saver_window=$(wait_window '^Nibblers!$' 20)
  [ -n "$saver_window" ] || fail "the saver window did not appear within 20 s ($(cat saver.log))"
}


# The first frame is the desktop, pixel for pixel, on the whole screen; part of it is covered and
# uncovered again, so what shows there is what the saver's window holds.
first_frame_is_the_desktop() {
  write_settings interval=10000
  show_desktop
  start_saver /s
  sleep 1
  local size
  size=$(screen_size)
  [ "$(geometry "$saver_window")" = "$size+0+0" ] || fail "the saver covers $(geometry "$saver_window"), not $size+0+0"
  convert -size 300x200 xc:'#ff00ff' cover.png
  display -title nibblers-cover -geometry +300+250 cover.png &
  local cover=$!
  started_pids+=("$cover")
  [ -n "$(wait_window '^nibblers-cover$' 10)" ] || fail "the covering window did not appear"
  kill "$cover"
  wait "$cover" 2>/dev/null
  sleep 0.5
  import -window "$saver_window" first.png
  local differ
  differ=$(differing_pixels desktop.png first.png)
  say "first frame: $differ pixels differ from the desktop"
  [ "$differ" = 0 ] || fail "the first frame is not the desktop ($differ pixels differ; see $work/first.png)"
}

# Nibblers show and eat the desktop away to the background colour, more and more.
eats_to_the_background_color() {
  write_settings colorMode=1 backgroundColor=0xFF00FF interval=20 numberOfNibblers=30 hunger=100
  show_desktop
  start_saver /s
  sleep 4
  import -window "$saver_window" early.png
  sleep 5
  import -window "$saver_window" later.png
  local eaten1 eaten2 changed1
  eaten1=$(count_color early.png '#ff00ff')
  eaten2=$(count_color later.png '#ff00ff')
  changed1=$(differing_pixels desktop.png early.png)
  say "after 4 s: $changed1 pixels changed, $eaten1 eaten; after 9 s: $eaten2 eaten"
  [ $((changed1 - eaten1)) -gt 200 ] || fail "no nibblers to be seen (see $work/early.png)"
  [ "$eaten1" -gt 0 ] || fail "nothing eaten after 4 s (see $work/early.png)"
  [ "$eaten2" -gt "$eaten1" ] || fail "the eaten area did not grow ($eaten1 then $eaten2 pixels)"
}

# The saver's window leaves the screen within a second of the input that asks it to, and the
# process ends within two.
expect_end() {
  local what=$1 t0 t1 t2 i
  t0=$(date +%s%N)
  for ((i = 0; i < 100; i++)); do
    xwininfo -id "$saver_window" 2>/dev/null | grep -q IsViewable || break
    sleep 0.01
  done
  t1=$(date +%s%N)
  [ $(((t1 - t0) / 1000000)) -le 1000 ] || fail "the saver still shows 1 s after $what"
  wait_exit "$saver_pid" 2 || fail "the saver still runs 2 s after $what"
  t2=$(date +%s%N)
  say "window gone $(((t1 - t0) / 1000000)) ms and process ended $(((t2 - t0) / 1000000)) ms after $what, exit code $exit_code"
  [ "$exit_code" -eq 0 ] || fail "the saver ended with exit code $exit_code after $what"
}

ends_on_key() {
  write_settings
  local key
  for key in space Escape a; do
    xdotool mousemove 500 400
    start_saver /s
    sleep 1
    xdotool key "$key"
    expect_end "the key $key"
  done
}

# Every button ends it, the wheel (button 4, a notch) too.
ends_on_click() {
  write_settings
  local button
  for button in 1 3 2 4; do
    xdotool mousemove 500 400
    start_saver /s
    sleep 1
    xdotool click "$button"
    expect_end "a click of button $button"
  done
}

# The pointer rests at (300, 200) when the saver appears: that position is remembered, the next
# five movements away from it are counted, and the sixth ends the saver.
ends_on_sixth_mouse_movement() {
  write_settings
  xdotool mousemove 300 200
  start_saver /s
  sleep 1
  local i
  for i in 1 2 3 4 5; do
    xdotool mousemove $((300 + i * 7)) $((200 + i * 3))
    sleep 0.3
  done
  sleep 1
  kill -0 "$saver_pid" 2>/dev/null || fail "five counted movements ended the saver"
  say "still running after five counted movements"
  xdotool mousemove 360 260
  expect_end "the sixth movement"
}

preview_embeds_and_ends_with_its_host() {
  local ending
  for ending in destroy kill; do
    wine "$host" preview "$(winpath "$scr")" "$ending" || fail "preview with a host that goes away ($ending)"
  done
}

preview_shows_the_picture() {
  wine "$host" preview-here "$(winpath preview.bmp)" || fail "the preview does not show its picture (see $work/preview.png)"
  convert preview.bmp -scale 300% preview.png
}

change_password_returns() {
  local t0 t1
  t0=$(date +%s)
  timeout 30 wine "$scr" /a 1234 >password.log 2>&1
  local status=$?
  t1=$(date +%s)
  [ "$status" -eq 0 ] || fail "/a 1234 ended with exit code $status ($(cat password.log))"
  say "/a 1234 returned after $((t1 - t0)) s"
}

# "/p" without a usable handle: a message naming the problem, exit code 2, no window.
preview_without_a_handle_fails_clearly() {
  local args
  for args in "/p" "/p abc" "/p 12x" "/P:"; do
    # shellcheck disable=SC2086
    timeout 20 wine "$scr" $args >bad.log 2>&1
    local status=$?
    say "\"$args\": exit code $status: $(tr -d '\r' <bad.log)"
    [ "$status" -eq 2 ] || fail "\"$args\" ended with exit code $status, not 2"
    grep -q "window handle" bad.log || fail "\"$args\" gave no clear message: $(cat bad.log)"
  done
  # A number that names no window (the settings window may close before the preview starts):
  # the preview ends at once, saying so where someone reads it, without a message box.
  timeout 20 wine "$scr" /p 987654 >bad.log 2>&1
  local status=$?
  say "\"/p 987654\": exit code $status: $(tr -d '\r' <bad.log)"
  [ "$status" -eq 1 ] || fail "\"/p 987654\" ended with exit code $status, not 1"
  grep -q "does not exist" bad.log || fail "\"/p 987654\" gave no clear message: $(cat bad.log)"
}

# A switch that names no duty: the process ends at once, silently, and no window shows.
unknown_switch_ends_at_once() {
  local args
  for args in "/x" "-s" "s" "/" "--help"; do
    run_bg unknown.log "$scr" "$args"
    local pid=$last_pid shown=""
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      shown+=$(xdotool search --onlyvisible --name '^Nibblers' 2>/dev/null)
      sleep 0.05
    done
    wait_exit "$pid" 5 || fail "\"$args\" still runs after 5 s"
    say "\"$args\": exit code $exit_code"
    [ "$exit_code" -eq 0 ] || fail "\"$args\" ended with exit code $exit_code"
    [ -z "$shown" ] || fail "\"$args\" showed a window"
    [ ! -s unknown.log ] || fail "\"$args\" printed: $(cat unknown.log)"
  done
}

# What Windows lists and shows comes from the resources: name, version, icon, pointers, manifest.
resources_name_the_saver() {
  wine "$host" resources "$(winpath "$scr")" | tr -d '\r' >resources.txt || fail "cannot read the resources"
  cat resources.txt
  local line
  while IFS= read -r line; do
    grep -Fxq "$line" resources.txt || fail "the resources lack: $line"
  done <<'EOF'
FixedFileVersion=2.0.0.2
FixedProductVersion=2.0.0.2
FileVersion=2.00.0002
ProductVersion=2.00.0002
ProductName=Nibblers!
InternalName=Nibblers
OriginalFilename=Nibblers.scr
FileDescription=Nibblers! is a screensaver, in which your screen gets eaten by a bunch of nibblers.
String1=Nibblers!
Icon100=1
Cursor110=1
Cursor111=1
Manifest:PerMonitorV2=1
Manifest:true/pm=1
Manifest:Microsoft.Windows.Common-Controls=1
Manifest:asInvoker=1
EOF
}

# Eating to a picture: the picture file goes through the system's decoder into the eaten layer.
eats_to_a_picture() {
  convert -size 40x30 xc:'#00ffff' eat.png || fail "cannot draw the picture to eat to"
  write_settings eatMode=1 imageMode=2 "imageFilename=$(winpath eat.png)" interval=20 numberOfNibblers=30 hunger=100
  show_desktop
  start_saver /s
  sleep 6
  import -window "$saver_window" eaten.png
  local eaten
  eaten=$(count_color eaten.png '#00ffff')
  say "after 6 s: $eaten pixels of the picture show"
  [ "$eaten" -gt 1000 ] || fail "the picture does not show where the nibblers ate (see $work/eaten.png)"
}

# Two monitors side by side: one saver window over both, whose first frame is the desktop
# across both. Xvfb cannot place two screens side by side, so a nested Xephyr shows two joined by
# Xinerama; without RandR, Wine reads the monitors from Xinerama.
covers_two_monitors() {
  command -v Xephyr >/dev/null || fail "missing the tool Xephyr (scripts/setup.sh installs it)"
  start_wine_x_server Xephyr -screen 640x480+0+0 -screen 640x480+640+0 +xinerama -extension RANDR
  [ "$(screen_size)" = 1280x480 ] || fail "Xephyr did not join two 640 x 480 screens (root is $(screen_size))"
  write_settings interval=10000
  show_desktop
  start_saver /s
  sleep 1
  expect_desktop_on_both_monitors
  xdotool mousemove 900 300 key space
  expect_end "a key"
}

# A nibbler file whose numbers would overflow the tick (its mouth 32000 pixels from the centre): the
# kind runs as the built-in one, and the saver starts, runs, eats and ends as usual.
a_kind_with_hostile_numbers_runs_as_the_built_in_kind() {
  mkdir -p kinds
  # Two 48 x 48 frames (green squares on black) with their masks beneath: a usable strip.
  convert -size 96x96 xc:black -fill '#30c030' -draw 'rectangle 8,8 39,39 rectangle 56,8 87,39' \
    -fill white -draw 'rectangle 0,48 95,95' -fill black -draw 'rectangle 8,56 39,87 rectangle 56,56 87,87' \
    BMP3:kinds/wild.bmp || fail "cannot draw the kind's picture"
  printf 'wild.bmp\r\n 32000 \r\n 25 \r\n' >kinds/wild.nibbler
  write_settings colorMode=1 backgroundColor=0xFF00FF interval=20 numberOfNibblers=30 hunger=100 \
    "kind=0:<default nibbler>" "kind=100:$(winpath kinds/wild.nibbler)"
  show_desktop
  xdotool mousemove 500 400
  start_saver /s
  sleep 5
  kill -0 "$saver_pid" 2>/dev/null || fail "the saver ended by itself ($(cat saver.log))"
  import -window "$saver_window" eaten.png
  local eaten green
  eaten=$(count_color eaten.png '#ff00ff')
  green=$(count_color eaten.png '#30c030')
  say "after 5 s: $eaten pixels eaten, $green pixels of the refused kind's picture"
  [ "$eaten" -gt 0 ] || fail "nothing eaten after 5 s (see $work/eaten.png)"
  [ "$green" -eq 0 ] || fail "the refused kind's picture shows (see $work/eaten.png)"
  xdotool key space
  expect_end "a key"
}

# A failure inside the running saver (here: a screen as wide as 16-bit positions reach, where a
# nibbler that walks on from the right edge leaves them) is reported on standard error, the
# saver's window goes and the program ends with exit code 1.
a_failing_tick_is_reported_and_ends_the_saver() {
  start_wine_x_server Xvfb -screen 0 32767x64x24
  write_settings numberOfNibblers=300 interval=20
  run_bg saver.log "$scr" /s
  saver_pid=$last_pid
  wait_exit "$saver_pid" 60 || fail "the saver still runs 60 s after its start ($(cat saver.log))"
  say "exit code $exit_code: $(tr -d '\r' <saver.log)"
  [ "$exit_code" -eq 1 ] || fail "the saver ended with exit code $exit_code, not 1"
  grep -q "Nibblers: .*overflow" saver.log || fail "no report of the failure: $(cat saver.log)"
  [ -z "$(xdotool search --onlyvisible --name '^Nibblers!$' 2>/dev/null)" ] || fail "the saver's window is still shown"
}

case "$case_name" in
  first_frame_is_the_desktop | eats_to_the_background_color | ends_on_key | ends_on_click | \
    ends_on_sixth_mouse_movement | preview_embeds_and_ends_with_its_host | preview_shows_the_picture | \
    change_password_returns | preview_without_a_handle_fails_clearly | unknown_switch_ends_at_once | \
    covers_two_monitors | resources_name_the_saver | eats_to_a_picture | \
    a_failing_tick_is_reported_and_ends_the_saver | a_kind_with_hostile_numbers_runs_as_the_built_in_kind)
    "$case_name"
    ;;
  *) fail "no such case" ;;
esac
say passed
