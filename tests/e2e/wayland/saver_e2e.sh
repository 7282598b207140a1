#!/usr/bin/env bash
# Whole-program tests of `nibblers` on Wayland, on a headless sway.
#   saver_e2e.sh start-shared | stop-shared | CASE
# Most cases share one compositor (two outputs of different sizes, a pointer device kept alive by
# the helper nibblers-e2e-pointer), started and stopped by the first two commands as a CTest
# fixture; the cases that change a compositor for good start one of their own.
# Environment (set by tests/e2e/wayland_saver.cmake): NIBBLERS_BIN, NIBBLERS_E2E_POINTER (the
# helper), NIBBLERS_E2E_WORK (this test's folder), NIBBLERS_E2E_SHARED (the shared compositor's
# folder).
set -uo pipefail

case_name=${1:?usage: saver_e2e.sh start-shared|stop-shared|CASE}
bin=${NIBBLERS_BIN:?}
pointer_helper=${NIBBLERS_E2E_POINTER:?}
work=${NIBBLERS_E2E_WORK:?}
shared=${NIBBLERS_E2E_SHARED:?}

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/../lib.sh"

need_built linux "$bin" "$pointer_helper"
py=/usr/bin/python3  # Debian's, with python3-gi
need sway swaymsg swaybg grim wtype convert compare setpriv
trap e2e_cleanup EXIT

# draw_striped_desktop FILE WxH GRADIENT: a picture with detail down to single pixels and no
# magenta or red: a gradient, shapes, and a band of one-pixel stripes that any scaling would blur.
draw_striped_desktop() {
  local file=$1 size=$2 w h
  w=${size%x*}
  h=${size#*x}
  convert -size "$size" gradient:"$3" \
    -fill '#e0c020' -draw "circle $((w / 3)),$((h / 3)) $((w / 3)),$((h / 2))" \
    -fill '#30a040' -draw "rectangle $((w * 6 / 10)),$((h / 8)) $((w * 9 / 10)),$((h * 4 / 10))" \
    \( -size "$((w / 2))x$((h / 8))" pattern:vertical2 \) -geometry "+$((w / 8))+$((h * 3 / 4))" -composite \
    -depth 8 PNG24:"$file" || fail "cannot draw $file"
}

# start_compositor DIR CONFIG_LINES...: a headless sway in DIR with two outputs, configured by the
# lines given, as an unprivileged user when run as root (sway refuses root). Sets WAYLAND_DISPLAY
# and SWAYSOCK; its process id goes to DIR/sway.pid.
start_compositor() {
  local dir=$1 line i
  shift
  mkdir -p "$dir"
  # Socket paths are short: the runtime folder lives in /tmp, named in DIR/run.
  ln -sfn "$(mktemp -d /tmp/nibblers-wayland.XXXXXX)" "$dir/run"
  chmod 700 "$dir/run/"
  {
    echo "xwayland disable"
    for line in "$@"; do echo "$line"; done
  } >"$dir/sway.cfg"
  chmod 644 "$dir/sway.cfg"
  local as_user=()
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$dir/run/"
    chmod o+rx "$dir"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  env -i PATH=/usr/bin:/bin HOME="$dir" XDG_RUNTIME_DIR="$(readlink -f "$dir/run")" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_HEADLESS_OUTPUTS="${outputs:-2}" WLR_LIBINPUT_NO_DEVICES=1 \
    "${as_user[@]}" sway -c "$dir/sway.cfg" >"$dir/sway.log" 2>&1 &
  echo $! >"$dir/sway.pid"
  for ((i = 0; i < 100; i++)); do
    [ -S "$dir/run/wayland-1" ] && ls "$dir"/run/sway-ipc.*.sock >/dev/null 2>&1 && break
    running "$(cat "$dir/sway.pid")" || fail "sway did not start: $(tail -n 5 "$dir/sway.log")"
    sleep 0.05
  done
  [ -S "$dir/run/wayland-1" ] || fail "sway made no socket within 5 s: $(tail -n 5 "$dir/sway.log")"
  compositor_of "$dir"
}

# compositor_of DIR: WAYLAND_DISPLAY and SWAYSOCK of a running compositor.
compositor_of() {
  export WAYLAND_DISPLAY
  WAYLAND_DISPLAY="$(readlink -f "$1/run")/wayland-1"
  SWAYSOCK=$(ls "$(readlink -f "$1/run")"/sway-ipc.*.sock 2>/dev/null)
  export SWAYSOCK
  [ -S "$WAYLAND_DISPLAY" ] || fail "no compositor in $1: the shared one starts with e2e.wayland.start (a fixture)"
}

# stop_compositor DIR: ends the compositor started there (by its process id) and removes its
# runtime folder.
stop_compositor() {
  local pid i
  pid=$(cat "$1/sway.pid" 2>/dev/null)
  if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = sway ]; then
    kill "$pid" 2>/dev/null
    for ((i = 0; i < 100; i++)); do running "$pid" || break; sleep 0.05; done
    running "$pid" && kill -KILL "$pid" 2>/dev/null
  fi
  rm -f "$1/sway.pid"
  [ -L "$1/run" ] && rm -rf "$(readlink -f "$1/run")" "$1/run"
  return 0
}

# set_backgrounds NAME=PICTURE...: each output's background, shown once swaybg has drawn it.
set_backgrounds() {
  local pair
  for pair in "$@"; do
    swaymsg output "${pair%%=*}" bg "${pair#*=}" stretch >/dev/null || fail "sway refused the background ${pair#*=}"
  done
  wait_shows "$@"
}

# wait_shows NAME=PICTURE...: waits (10 s at most) until each output shows its picture (the
# compositor's scaling may change a few pixels of it) and keeps what it shows as PICTURE-shown.png:
# the desktop the saver must show.
wait_shows() {
  local pair i picture
  for pair in "$@"; do
    picture=${pair#*=}
    for ((i = 0; i < 50; i++)); do
      grim -o "${pair%%=*}" now.png 2>/dev/null && [ "$(differing_pixels now.png "$picture")" -lt 1000 ] && break
      sleep 0.2
    done
    [ "$i" -lt 50 ] || fail "${pair%%=*} does not show $picture ($(differing_pixels now.png "$picture") pixels differ)"
    [ -e "${picture%.png}-shown.png" ] || cp now.png "${picture%.png}-shown.png"
  done
}

saver_env=()  # variables of the saver's own (env NAME=VALUE...), beside the test's

# start_saver ARGS...: nibblers in the background ($saver_pid), once it covers every output: both
# buffers of each cover are mapped (after the photographs), and the compositor has had a round
# trip to take the first frames.
start_saver() {
  local covers=${covers:-2} i
  env ${saver_env[@]+"${saver_env[@]}"} "$bin" "$@" >saver.log 2>&1 &
  saver_pid=$!
  started_pids+=("$saver_pid")
  for ((i = 0; i < 200; i++)); do
    [ "$(grep -c 'memfd:nibblers' "/proc/$saver_pid/maps" 2>/dev/null)" -ge $((covers * 2)) ] && break
    running "$saver_pid" || fail "the saver ended at start: $(cat saver.log)"
    sleep 0.05
  done
  [ "$i" -lt 200 ] || fail "the saver did not cover $covers outputs within 10 s ($(cat saver.log))"
  swaymsg -t get_version >/dev/null  # a round trip behind the saver's first frames
}

# expect_end WHAT: the saver ends within a second of WHAT: with exit code 0 after input, and by
# the signal itself (128 + its number, as a shell reports it) when WHAT names one.
expect_end() {
  local t0 t1 expected=0
  case $1 in
  SIGTERM*) expected=143 ;;
  SIGINT*) expected=130 ;;
  SIGHUP*) expected=129 ;;
  esac
  t0=$(date +%s%N)
  wait_pid_exit "$saver_pid" 1 || fail "the saver still runs 1 s after $1"
  t1=$(date +%s%N)
  say "ended $(((t1 - t0) / 1000000)) ms after $1, exit code $exit_code"
  [ "$exit_code" -eq "$expected" ] ||
    fail "the saver ended with exit code $exit_code after $1, not $expected ($(cat saver.log))"
}

# pointer COMMAND: a command to the shared pointer helper, answered once the compositor took it.
pointer() {
  local before
  before=$(wc -l <"$shared/pointer.out")
  echo "$1" >"$shared/pointer.in"
  for ((i = 0; i < 100; i++)); do
    [ "$(wc -l <"$shared/pointer.out")" -gt "$before" ] && return 0
    sleep 0.02
  done
  fail "the pointer helper did not take '$1' ($(cat "$shared/pointer.err"))"
}

shared_desktops=(HEADLESS-1="$shared/desktop-1.png" HEADLESS-2="$shared/desktop-2.png")

# The shared compositor: outputs of 1280 x 720 and 800 x 600 side by side, each with its own
# desktop picture, and a pointer device.
start_shared() {
  stop_shared
  rm -rf "$shared"
  mkdir -p "$shared"
  draw_striped_desktop "$shared/desktop-1.png" 1280x720 '#203050-#90b0d0'
  draw_striped_desktop "$shared/desktop-2.png" 800x600 '#305020-#d0c090'
  chmod 644 "$shared"/desktop-*.png
  start_compositor "$shared" \
    "output HEADLESS-1 resolution 1280x720 position 0 0 bg $shared/desktop-1.png stretch" \
    "output HEADLESS-2 resolution 800x600 position 1280 0 bg $shared/desktop-2.png stretch"
  mkfifo "$shared/pointer.in"
  # Opened for reading and writing: the helper never sees the end of its input.
  "$pointer_helper" <>"$shared/pointer.in" >"$shared/pointer.out" 2>"$shared/pointer.err" &
  echo $! >"$shared/pointer.pid"
  for ((i = 0; i < 100; i++)); do
    [ -s "$shared/pointer.out" ] && break
    sleep 0.05
  done
  [ -s "$shared/pointer.out" ] || fail "the pointer helper did not start: $(cat "$shared/pointer.err")"
  cd "$shared" || fail "cannot enter $shared"
  wait_shows "${shared_desktops[@]}"
  say "sway runs with two outputs and a pointer"
}

stop_shared() {
  local pid
  pid=$(cat "$shared/pointer.pid" 2>/dev/null) && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = nibblers-e2e-po ] &&
    kill "$pid" 2>/dev/null
  rm -f "$shared/pointer.pid"
  stop_compositor "$shared"
}

# A case on the shared compositor: the desktops as drawn, the pointer where the last case left it.
use_shared() {
  compositor_of "$shared"
  set_backgrounds "${shared_desktops[@]}"
}

# The first frame on each output is its photograph, one pixel for one pixel: once the compositor
# paints red under the covers, what shows is the desktop (with nibblers at its edges, once they
# come), never red.
first_frame_is_the_desktop() {
  use_shared
  start_saver --interval 1500 --eat-colour '#ff00ff'
  grim -o HEADLESS-1 first-1.png
  grim -o HEADLESS-2 first-2.png
  swaymsg output '*' bg '#ff0000' solid_color >/dev/null
  local n
  for n in 1 2; do
    local differ
    differ=$(differing_pixels "$shared/desktop-$n-shown.png" first-$n.png)
    say "output $n: first frame: $differ pixels differ from the desktop"
    [ "$differ" = 0 ] || fail "the first frame of output $n is not the desktop (see $work/first-$n.png)"
  done
  # Until the nibblers come in, then a look at both outputs.
  for ((i = 0; i < 50; i++)); do
    grim -o HEADLESS-1 later-1.png
    [ "$(differing_pixels "$shared/desktop-1-shown.png" later-1.png)" != 0 ] && break
    sleep 0.2
  done
  grim -o HEADLESS-2 later-2.png
  for n in 1 2; do
    local red differ total
    red=$(count_color later-$n.png '#ff0000')
    differ=$(differing_pixels "$shared/desktop-$n-shown.png" later-$n.png)
    total=$(identify -format '%[fx:w*h]' later-$n.png)
    say "output $n later: $differ of $total pixels differ from the desktop, $red red"
    [ "$red" = 0 ] || fail "the compositor's red shows through on output $n (see $work/later-$n.png)"
    [ $((differ * 10)) -lt "$total" ] || fail "output $n shows more than its nibblers over the desktop (see $work/later-$n.png)"
  done
  [ "$(differing_pixels "$shared/desktop-1-shown.png" later-1.png)" != 0 ] || fail "no nibblers came within 10 s"
  kill -TERM "$saver_pid"
  expect_end SIGTERM
}

# Nibblers eat both outputs away to the chosen colour, more and more; the population is the run's,
# spread over the outputs, and what the run says, it says once.
eats_the_chosen_color() {
  use_shared
  start_saver --eat-colour '#ff00ff' --count 30 --hunger 100 --interval 20 --kind builtin:100 \
    --kind missing.nibbler:100
  sleep 3
  grim -o HEADLESS-1 early-1.png
  grim -o HEADLESS-2 early-2.png
  sleep 2
  grim -o HEADLESS-1 later-1.png
  grim -o HEADLESS-2 later-2.png
  local n
  for n in 1 2; do
    local eaten1 eaten2
    eaten1=$(count_color early-$n.png '#ff00ff')
    eaten2=$(count_color later-$n.png '#ff00ff')
    say "output $n: $eaten1 pixels eaten after 3 s, $eaten2 after 5 s"
    [ "$eaten1" -gt 500 ] || fail "output $n is not eaten (see $work/early-$n.png)"
    [ "$eaten2" -gt "$eaten1" ] || fail "output $n is not eaten further (see $work/later-$n.png)"
  done
  # The 30 are the run's, spread by area as over one screen of two monitors: 30 x 921600 /
  # 1401600 = 19.7 on the first, 10.3 on the second; said once, not once per output.
  [ "$(grep -c 'spread over' saver.log)" = 1 ] &&
    grep -q '30 nibblers spread over 2 screens by their areas: 20 on 1280 x 720, 10 on 800 x 600' saver.log ||
    fail "the 30 nibblers are not spread over the outputs by area ($(cat saver.log))"
  say "$(grep 'spread over' saver.log)"
  # A kind that falls back on both outputs is said once, with the run's count.
  [ "$(grep -c 'missing.nibbler' saver.log)" = 1 ] && grep -q 'missing.nibbler (15 nibblers)' saver.log ||
    fail "the kind that falls back is not said once for the run ($(cat saver.log))"
  kill -INT "$saver_pid"
  expect_end SIGINT
}

ends_on_key() {
  use_shared
  start_saver --interval 50
  sleep 0.3
  running "$saver_pid" || fail "the saver ended by itself ($(cat saver.log))"
  wtype -s 100 -k Escape || fail "wtype could not type"
  expect_end "a key"
}

ends_on_click() {
  use_shared
  start_saver --interval 50
  sleep 0.3
  running "$saver_pid" || fail "the saver ended by itself ($(cat saver.log))"
  pointer click
  expect_end "a click"
}

# The pointer's entering the cover as it appears is not a movement; five movements are counted,
# the sixth ends it.
ends_on_sixth_pointer_movement() {
  use_shared
  pointer "move 1 1"  # somewhere inside the first output
  start_saver --interval 50
  # Its buffers exist before the covers are on screen; a movement before that reaches no cover.
  sleep 0.5
  local move
  for move in 1 2 3 4 5; do
    pointer "move 7 3"
    sleep 0.05
  done
  sleep 0.3
  running "$saver_pid" || fail "the saver ended before the sixth movement ($(cat saver.log))"
  pointer "move 7 3"
  expect_end "the sixth movement"
}

# A notch of the wheel ends it, as it ends the X11 saver.
ends_on_the_wheel() {
  use_shared
  start_saver --interval 50
  sleep 0.3
  running "$saver_pid" || fail "the saver ended by itself ($(cat saver.log))"
  pointer wheel
  expect_end "a notch of the wheel"
}

# A pointer resting at a fraction of a pixel is where the saver first saw it: the sixth movement
# ends it, not the fifth.
ends_on_sixth_movement_from_a_fractional_position() {
  use_shared
  pointer "move 0.5 0.25"
  start_saver --interval 50
  sleep 0.5
  local move
  for move in 1 2 3 4 5; do
    pointer "move 3 2"
    sleep 0.05
  done
  sleep 0.3
  running "$saver_pid" || fail "the saver ended before the sixth movement ($(cat saver.log))"
  pointer "move 3 2"
  expect_end "the sixth movement"
}

# Movements that cross from one output to the other count like any other, though the compositor
# says only that the pointer entered the other output's cover: the sixth ends it. The pointer
# goes 1278 (the first output), 1282 (the second), 1277, 1281, 1276, 1280, 1275: never back to a
# place it was at.
ends_on_movements_across_outputs() {
  use_shared
  swaymsg seat seat0 cursor set 1278 300 >/dev/null || fail "sway could not place the pointer"
  start_saver --interval 50
  sleep 0.5
  local step
  for step in 4 -5 4 -5 4; do
    pointer "move $step 0"
    sleep 0.05
  done
  sleep 0.3
  running "$saver_pid" || fail "the saver ended before the sixth movement ($(cat saver.log))"
  pointer "move -5 0"
  expect_end "the sixth movement, across outputs"
}

# One saver per session: a second one for the same compositor sees the first and ends at once,
# with one line and exit code 0; two started together leave one, which a key ends.
one_saver_per_session() {
  use_shared
  start_saver --interval 50
  local first=$saver_pid t0 code
  t0=$(date +%s%N)
  "$bin" --interval 50 >second.log 2>&1
  code=$?
  say "a second saver ended $((($(date +%s%N) - t0) / 1000000)) ms after it started, exit code $code: $(cat second.log)"
  [ "$code" = 0 ] || fail "the second saver ended with exit code $code"
  [ "$(wc -l <second.log)" = 1 ] &&
    grep -q "another saver runs on this display already (process $first); this one ends" second.log ||
    fail "the second saver did not say why it ended in one line ($(cat second.log))"
  [ $((($(date +%s%N) - t0) / 1000000)) -lt 1000 ] || fail "the second saver took a second or more to end"
  running "$first" || fail "the first saver ended too ($(cat saver.log))"
  wtype -s 100 -k Escape || fail "wtype could not type"
  expect_end "a key"
  local a b i left
  "$bin" --interval 50 >a.log 2>&1 &
  a=$!
  "$bin" --interval 50 >b.log 2>&1 &
  b=$!
  started_pids+=("$a" "$b")
  for ((i = 0; i < 100; i++)); do
    running "$a" && running "$b" || break
    sleep 0.02
  done
  sleep 0.5
  left=()
  running "$a" && left+=("$a")
  running "$b" && left+=("$b")
  say "two savers started together: ${#left[@]} runs; they said: $(cat a.log b.log | tr '\n' ' ')"
  [ "${#left[@]}" = 1 ] || fail "two savers started together leave ${#left[@]} running"
  saver_pid=${left[0]}
  wtype -s 100 -k Escape || fail "wtype could not type"
  expect_end "a key"
}

# SIGTERM, SIGINT and SIGHUP each end it, its covers gone with it.
ends_on_signals() {
  use_shared
  local signal
  for signal in TERM INT HUP; do
    start_saver --interval 50
    kill -"$signal" "$saver_pid"
    expect_end "SIG$signal"
  done
  wait_shows "${shared_desktops[@]}"
}

# An output of scale 2 gets its photograph and its frames at its real pixel size: what shows is
# the desktop pixel for pixel, its one-pixel stripes unblurred.
draws_scale_two_one_to_one() {
  use_shared
  cleanup_steps+=("swaymsg output HEADLESS-2 scale 1 >/dev/null")
  swaymsg output HEADLESS-2 scale 2 >/dev/null || fail "sway refused scale 2"
  wait_shows "${shared_desktops[@]}"
  sleep 0.5  # swaybg draws again at the new scale
  grim -o HEADLESS-2 before.png
  start_saver --interval 60000
  swaymsg output '*' bg '#ff0000' solid_color >/dev/null
  sleep 0.5
  grim -o HEADLESS-2 scaled.png
  local differ size
  differ=$(differing_pixels before.png scaled.png)
  size=$(identify -format '%wx%h' scaled.png)
  say "the scale-2 output ($size pixels): $differ pixels differ from the desktop"
  [ "$size" = 800x600 ] || fail "grim read the scale-2 output as $size"
  [ "$differ" = 0 ] || fail "the scale-2 output is not drawn one to one (see $work/scaled.png)"
  kill -TERM "$saver_pid"
  expect_end SIGTERM
}

# The compositor's idle tool starts it: `swayidle -w timeout 2 nibblers`, as the README says.
started_by_swayidle() {
  use_shared
  command -v swayidle >/dev/null || fail "missing swayidle (scripts/setup.sh installs it)"
  swayidle -w timeout 2 "echo \$\$ >saver.pid; exec '$bin' --interval 50 >saver.log 2>&1" >swayidle.log 2>&1 &
  local idle_pid=$! i
  started_pids+=("$idle_pid")
  local t0
  t0=$(date +%s%N)
  for ((i = 0; i < 200; i++)); do
    [ -s saver.pid ] && break
    sleep 0.05
  done
  [ -s saver.pid ] || fail "swayidle did not start the saver within 10 s ($(cat swayidle.log))"
  saver_pid=$(cat saver.pid)
  say "swayidle started the saver $((($(date +%s%N) - t0) / 1000000)) ms after it began to watch"
  for ((i = 0; i < 200; i++)); do
    [ "$(grep -c 'memfd:nibblers' "/proc/$saver_pid/maps" 2>/dev/null)" -ge 4 ] && break
    sleep 0.05
  done
  [ "$i" -lt 200 ] || fail "the saver did not cover both outputs ($(cat saver.log))"
  wtype -s 100 -k Escape || fail "wtype could not type"
  for ((i = 0; i < 100; i++)); do
    running "$saver_pid" || break
    sleep 0.01
  done
  running "$saver_pid" && fail "the saver still runs 1 s after a key"
  say "a key ended it"
}

# hide_screencopy: a socket in front of the shared compositor that hides its screencopy (a helper
# of ours), given to the saver only; grim still photographs the compositor itself.
hide_screencopy() {
  local dir i
  dir=$(mktemp -d /tmp/nibblers-hide.XXXXXX)
  cleanup_steps+=("rm -rf '$dir'")
  "$py" "$here/hide_globals.py" "$dir/wayland" "$WAYLAND_DISPLAY" zwlr_screencopy_manager_v1 >hide.out 2>hide.err &
  started_pids+=($!)
  for ((i = 0; i < 100; i++)); do
    grep -q ready hide.out 2>/dev/null && break
    sleep 0.05
  done
  grep -q ready hide.out || fail "the helper that hides screencopy did not start: $(cat hide.err)"
  saver_env+=("WAYLAND_DISPLAY=$dir/wayland")
}

# start_portal ANSWER [PICTURE]: a session bus of its own (dbus-run-session) with our portal on it
# (fake_portal.py), given to the saver only. stop_portal ends the portal by its process id; the
# session's bus goes with it.
start_portal() {
  local i
  command -v dbus-run-session >/dev/null || fail "missing dbus-run-session (scripts/setup.sh installs dbus)"
  "$py" -c 'import gi' 2>/dev/null || fail "missing python3-gi (scripts/setup.sh installs it)"
  rm -f portal.pid portal.out bus.address
  dbus-run-session -- bash -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >bus.address; echo $$ >portal.pid; exec "$@"' \
    portal "$py" "$here/fake_portal.py" "$@" >portal.out 2>portal.err &
  portal_session=$!
  cleanup_steps+=("stop_portal")
  for ((i = 0; i < 100; i++)); do
    grep -q ready portal.out 2>/dev/null && break
    running "$portal_session" || fail "the portal's session ended: $(cat portal.err)"
    sleep 0.05
  done
  grep -q ready portal.out || fail "our portal did not take its name within 5 s: $(cat portal.err)"
  saver_env+=("DBUS_SESSION_BUS_ADDRESS=$(cat bus.address)")
}

stop_portal() {
  local pid
  [ -n "${portal_session:-}" ] || return 0
  pid=$(cat portal.pid 2>/dev/null) && [ -n "$pid" ] && kill "$pid" 2>/dev/null
  wait_pid_exit "$portal_session" 5 || fail "the portal's session did not end"
  portal_session=
}

# Without screencopy the photograph comes from the desktop portal: one picture of the whole
# desktop (ours, unlike what the compositor shows), cut into each output's part, pixel for pixel;
# then at a scale-2 output's density, each part at its output's pixel size.
photographs_through_the_portal_without_screencopy() {
  use_shared
  draw_striped_desktop portal-shot.png 2080x720 '#602040-#c0e0a0'
  convert portal-shot.png -crop 1280x720+0+0 +repage part-1.png
  convert portal-shot.png -crop 800x600+1280+0 +repage part-2.png
  start_portal picture portal-shot.png
  hide_screencopy
  start_saver --interval 60000 --eat-colour '#ff00ff'
  local n differ
  for n in 1 2; do
    grim -o HEADLESS-$n first-$n.png
    differ=$(differing_pixels part-$n.png first-$n.png)
    say "output $n: first frame: $differ pixels differ from its part of the portal's photograph"
    [ "$differ" = 0 ] || fail "the first frame of output $n is not its part of the photograph (see $work/first-$n.png)"
  done
  say "the portal saw: $(grep call portal.out)"
  grep -q '^call nibblers[^ ]* False yes$' portal.out || fail "the saver did not ask the portal without a dialog, with a token"
  grep -q 'no screencopy.*desktop portal' saver.log || fail "the saver did not say where the photograph comes from"
  [ -s portal-shot.png ] || fail "the portal's picture, older than the request, was deleted"
  kill -TERM "$saver_pid"
  expect_end SIGTERM
  say "the saver said: $(tr '\n' ' ' <saver.log)"
  stop_portal
  saver_env=("${saver_env[@]:1}")  # the hidden screencopy stays
  # A portal that writes a file for the request (as GNOME's does): the saver reads it and
  # removes it, that file only.
  start_portal fresh portal-shot.png
  start_saver --interval 60000 --eat-colour '#ff00ff'
  grim -o HEADLESS-1 fresh-1.png
  [ "$(differing_pixels part-1.png fresh-1.png)" = 0 ] || fail "the fresh photograph is not the desktop"
  [ ! -e Screenshot-1.png ] || fail "the file the portal wrote for the saver's request is still there"
  [ -s portal-shot.png ] || fail "the portal's own picture was deleted"
  grep -q 'Screenshot-1.png was read and removed' saver.log || fail "the saver did not say it removed the file"
  say "a file written for the request: $(grep 'removed' saver.log)"
  kill -TERM "$saver_pid"
  expect_end SIGTERM
  stop_portal
  saver_env=("${saver_env[@]:0:1}")  # the hidden screencopy stays
  # With the second output at scale 2 the layout is 1680 x 720 logical units; a photograph at
  # twice that (as a portal takes it at the densest output's scale) gives the scale-2 output its
  # part one pixel for one pixel, and the scale-1 output its part halved.
  cleanup_steps+=("swaymsg output HEADLESS-2 scale 1 >/dev/null")
  swaymsg output HEADLESS-2 scale 2 >/dev/null || fail "sway refused scale 2"
  draw_striped_desktop dense-shot.png 3360x1440 '#204060-#e0a0c0'
  convert dense-shot.png -crop 800x600+2560+0 +repage dense-2.png
  # Pixel centres to pixel centres, as the saver stretches.
  convert dense-shot.png -crop 2560x1440+0+0 +repage -filter point -resize 1280x720 dense-1.png
  start_portal picture dense-shot.png
  start_saver --interval 60000 --eat-colour '#ff00ff'
  grim -o HEADLESS-2 dense-first-2.png
  grim -o HEADLESS-1 dense-first-1.png
  differ=$(differing_pixels dense-2.png dense-first-2.png)
  say "the scale-2 output ($(identify -format '%wx%h' dense-first-2.png) pixels): $differ pixels differ from its part"
  [ "$differ" = 0 ] || fail "the scale-2 output is not its part one to one (see $work/dense-first-2.png)"
  differ=$(differing_pixels dense-1.png dense-first-1.png)
  say "the scale-1 output: $differ pixels differ from its part, halved"
  [ "$differ" = 0 ] || fail "the scale-1 output is not its part halved (see $work/dense-first-1.png)"
  kill -TERM "$saver_pid"
  expect_end SIGTERM
}

# A portal that says the photograph was cancelled, or gives one that is not the outputs' layout:
# the saver says why and starts from the colour it eats to, on both outputs. One that never
# answers does not keep a signal from ending it.
starts_from_the_color_when_the_portal_gives_no_photograph() {
  use_shared
  hide_screencopy
  draw_striped_desktop only-one-output.png 1280x720 '#602040-#c0e0a0'
  local answer n eaten
  for answer in "cancel:cancelled" "picture only-one-output.png:does not have the shape"; do
    local words=(${answer%%:*})
    start_portal "${words[@]}"
    start_saver --interval 60000 --eat-colour '#ff00ff'
    for n in 1 2; do
      grim -o HEADLESS-$n first-$n.png
      eaten=$(count_color first-$n.png '#ff00ff')
      [ "$eaten" = "$(identify -format '%[fx:w*h]' first-$n.png)" ] ||
        fail "portal answer '${answer%%:*}': output $n does not start from the colour (see $work/first-$n.png)"
    done
    grep -q "${answer#*:}.*starts from what it eats to" saver.log ||
      fail "portal answer '${answer%%:*}': the saver did not say why ($(cat saver.log))"
    say "portal answer '${answer%%:*}': both outputs start from the colour; the saver said: $(tr '\n' ' ' <saver.log)"
    kill -TERM "$saver_pid"
    expect_end SIGTERM
    stop_portal
    saver_env=("${saver_env[@]:0:1}")  # the hidden screencopy stays
  done
  # A portal that never answers: a signal still ends the saver at once, before it covers anything.
  start_portal never
  env "${saver_env[@]}" "$bin" >saver.log 2>&1 &
  saver_pid=$!
  started_pids+=("$saver_pid")
  for ((i = 0; i < 100; i++)); do
    grep -q '^call' portal.out && break
    sleep 0.05
  done
  grep -q '^call' portal.out || fail "the saver did not call the portal ($(cat saver.log))"
  sleep 0.3
  running "$saver_pid" || fail "the saver did not wait for the portal ($(cat saver.log))"
  [ "$(grep -c 'memfd:nibblers' "/proc/$saver_pid/maps")" = 0 ] || fail "the saver covered outputs before the photograph"
  kill -TERM "$saver_pid"
  expect_end "SIGTERM while it waits for the portal"
}

# SIGTERM and SIGINT end it while it waits for a compositor that answers nothing (stopped), at
# the start and while it runs.
ends_on_signals_while_the_compositor_is_frozen() {
  outputs=1 start_compositor "$work/own" "output HEADLESS-1 resolution 640x480 bg #336699 solid_color"
  local sway_pid signal
  sway_pid=$(cat "$work/own/sway.pid")
  cleanup_steps+=("kill -CONT $sway_pid 2>/dev/null; stop_compositor '$work/own'")
  for signal in TERM INT; do
    kill -STOP "$sway_pid"
    "$bin" --interval 20 >saver.log 2>&1 &
    saver_pid=$!
    started_pids+=("$saver_pid")
    sleep 0.5
    running "$saver_pid" || fail "the saver did not wait for the frozen compositor ($(cat saver.log))"
    kill -"$signal" "$saver_pid"
    expect_end "SIG$signal while it waits for a frozen compositor at the start"
    kill -CONT "$sway_pid"
  done
  covers=1 start_saver --interval 20
  kill -STOP "$sway_pid"
  sleep 0.3
  kill -TERM "$saver_pid"
  expect_end "SIGTERM while the compositor is frozen"
  kill -CONT "$sway_pid"
}

# A compositor that goes away ends the saver with a message, never a hang.
ends_when_the_compositor_goes() {
  outputs=1 start_compositor "$work/own" "output HEADLESS-1 resolution 640x480 bg #336699 solid_color"
  cleanup_steps+=("stop_compositor '$work/own'")
  covers=1 start_saver --interval 20
  stop_compositor "$work/own"
  wait_pid_exit "$saver_pid" 2 || fail "the saver still runs 2 s after the compositor went away"
  say "ended with exit code $exit_code: $(cat saver.log)"
  [ "$exit_code" -ne 0 ] || fail "the saver ended with exit code 0 when the compositor went away"
  grep -q 'nibblers: Wayland: ' saver.log || fail "the saver did not say why it ended ($(cat saver.log))"
}

# An output that appears while it runs is photographed and covered too. What it shows as it
# appears is the compositor's empty output (no background of its own: swaybg would race the
# photograph), so the saver's cover there shows that, eaten, not the other output's desktop.
covers_an_output_added_while_it_runs() {
  outputs=1 start_compositor "$work/own" "output HEADLESS-1 resolution 640x480 bg #336699 solid_color" \
    "output HEADLESS-2 resolution 640x480 position 640 0"
  cleanup_steps+=("stop_compositor '$work/own'")
  covers=1 start_saver --eat-colour '#ff00ff' --count 20 --hunger 100 --interval 20
  swaymsg create_output >/dev/null || fail "sway could not add an output"
  local i eaten=0
  for ((i = 0; i < 50; i++)); do
    sleep 0.2
    grim -o HEADLESS-2 added.png 2>/dev/null || continue
    eaten=$(count_color added.png '#ff00ff')
    [ "$eaten" -gt 500 ] && break
  done
  say "the added output: $eaten pixels eaten"
  [ "$eaten" -gt 500 ] || fail "the added output is not eaten (see $work/added.png)"
  kill -TERM "$saver_pid"
  expect_end SIGTERM
  grim -o HEADLESS-2 bare.png
  local differ total=$((640 * 480))
  differ=$(differing_pixels bare.png added.png)
  say "$differ pixels of the cover differ from the bare output"
  [ $((differ * 4)) -lt "$total" ] || fail "the added output's cover does not show that output (see $work/added.png)"
}

# Without screencopy, an output that appears after the portal's photograph has no part in it:
# it is covered and starts from the colour, and the saver says why.
covers_an_added_output_from_the_color_after_the_portal() {
  outputs=1 start_compositor "$work/own" "output HEADLESS-1 resolution 640x480 bg #336699 solid_color" \
    "output HEADLESS-2 resolution 640x480 position 640 0"
  cleanup_steps+=("stop_compositor '$work/own'")
  draw_striped_desktop shot.png 640x480 '#602040-#c0e0a0'
  start_portal picture shot.png
  hide_screencopy
  covers=1 start_saver --eat-colour '#ff00ff' --interval 60000
  grim -o HEADLESS-1 first-1.png
  [ "$(differing_pixels shot.png first-1.png)" = 0 ] || fail "the first output is not the portal's photograph"
  swaymsg create_output >/dev/null || fail "sway could not add an output"
  local i eaten=0
  for ((i = 0; i < 50; i++)); do
    sleep 0.1
    grim -o HEADLESS-2 added.png 2>/dev/null || continue
    eaten=$(count_color added.png '#ff00ff')
    [ "$eaten" = $((640 * 480)) ] && break
  done
  say "the added output: $eaten of $((640 * 480)) pixels the colour"
  [ "$eaten" = $((640 * 480)) ] || fail "the added output does not start from the colour (see $work/added.png)"
  grep -q 'came after the desktop portal.*starts from what it eats to' saver.log ||
    fail "the saver did not say why the added output has no photograph ($(cat saver.log))"
  [ "$(grep -c '^call' portal.out)" = 1 ] || fail "the portal was asked more than once"
  kill -TERM "$saver_pid"
  expect_end SIGTERM
}

# Without a layer shell (Weston's has none) each output is covered by a full-screen xdg_toplevel,
# and without screencopy the saver starts from its eat colour; it says both. The cover is read
# from Weston's own description of its scene: our window, full-screen, opaque, on top. (Weston's
# screenshots take the unused top byte of an XRGB8888 surface for alpha: they show it empty.)
covers_with_a_full_screen_window_on_weston() {
  command -v weston >/dev/null && command -v weston-debug >/dev/null ||
    fail "missing weston (scripts/setup.sh installs it)"
  local run i
  run=$(mktemp -d /tmp/nibblers-weston.XXXXXX)
  cleanup_steps+=("rm -rf '$run'")
  XDG_RUNTIME_DIR=$run weston --backend=headless-backend.so --use-pixman --width=640 --height=480 \
    --socket=wayland-1 --debug --idle-time=600 >weston.log 2>&1 &
  local weston_pid=$!
  cleanup_steps+=("kill $weston_pid 2>/dev/null; wait $weston_pid 2>/dev/null")
  for ((i = 0; i < 100; i++)); do
    [ -S "$run/wayland-1" ] && break
    sleep 0.05
  done
  [ -S "$run/wayland-1" ] || fail "weston did not start: $(tail -n 5 weston.log)"
  export WAYLAND_DISPLAY=$run/wayland-1
  covers=1 start_saver --eat-colour '#ff00ff' --interval 20
  # Until Weston's fade-in at start is over: then the first view of the first layer with any is
  # ours, over the whole output.
  local top=''
  for ((i = 0; i < 100; i++)); do
    XDG_RUNTIME_DIR=$run timeout 5 weston-debug scene-graph >scene-graph.txt 2>&1
    top=$(awk '/^\tView 0/ {print; getline; print; getline; print; exit}' scene-graph.txt)
    grep -q "top-level window 'Nibblers!'" <<<"$top" && break
    sleep 0.1
  done
  say "top view: $(tr -s '\t\n' '  ' <<<"$top")"
  grep -q "top-level window 'Nibblers!'" <<<"$top" || fail "the saver's window is not on top (see $work/scene-graph.txt)"
  grep -q 'position: (0, 0) -> (640, 480)' <<<"$top" || fail "the saver's window does not cover the output"
  grep -q 'fully opaque' <<<"$top" || fail "the saver's window is not opaque"
  grep -q 'no layer shell' saver.log || fail "the saver did not say it has no layer shell ($(cat saver.log))"
  grep -q 'no screencopy' saver.log || fail "the saver did not say it has no photograph ($(cat saver.log))"
  sleep 0.5
  running "$saver_pid" || fail "the saver ended on Weston ($(cat saver.log))"
  kill -TERM "$saver_pid"
  expect_end SIGTERM
}

case "$case_name" in
  start-shared) start_shared ;;
  stop-shared) stop_shared ;;
  first_frame_is_the_desktop | eats_the_chosen_color | ends_on_key | ends_on_click | \
    ends_on_sixth_pointer_movement | ends_on_signals | ends_on_the_wheel | \
    ends_on_sixth_movement_from_a_fractional_position | ends_on_movements_across_outputs | \
    one_saver_per_session | ends_on_signals_while_the_compositor_is_frozen | draws_scale_two_one_to_one | started_by_swayidle | \
    photographs_through_the_portal_without_screencopy | starts_from_the_color_when_the_portal_gives_no_photograph | \
    ends_when_the_compositor_goes | covers_an_output_added_while_it_runs | \
    covers_an_added_output_from_the_color_after_the_portal | \
    covers_with_a_full_screen_window_on_weston)
    enter_work
    export NIBBLERS_CONFIG="$work/nibblersConfig.cfg"
    "$case_name"
    ;;
  *) fail "no such case" ;;
esac
say passed
