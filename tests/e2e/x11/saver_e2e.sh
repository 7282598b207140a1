#!/usr/bin/env bash
# Whole-program tests of the Linux saver `nibblers` on an X display.
#   saver_e2e.sh CASE
# Environment (set by tests/e2e/x11_saver.cmake): NIBBLERS_BIN (the program), NIBBLERS_E2E_HELPER
# (nibblers-e2e-x11), NIBBLERS_E2E_WORK (this test's own folder), NIBBLERS_BUILD_DIR (the build
# to install from), NIBBLERS_SOURCE_DIR. DISPLAY comes from the test run (tests/e2e/README.md);
# without one the script starts an Xvfb of its own.
set -uo pipefail

case_name=${1:?usage: saver_e2e.sh CASE}
bin=${NIBBLERS_BIN:?}
helper=${NIBBLERS_E2E_HELPER:?}
work=${NIBBLERS_E2E_WORK:?}
root=${NIBBLERS_SOURCE_DIR:?}

# shellcheck source=tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"

need_built linux "$bin" "$helper"
need Xvfb xdotool xwininfo import compare convert
enter_work
# These cases are X11's even when run from a Wayland session, where nibblers would speak Wayland.
unset WAYLAND_DISPLAY
export NIBBLERS_CONFIG="$work/nibblersConfig.cfg"
trap e2e_cleanup EXIT

[ -n "${DISPLAY:-}" ] || start_x_server Xvfb -screen 0 1024x768x24

wait_window() { find_window "$@"; }

wait_exit() { wait_pid_exit "$@"; }

# wait_line FILE [SECONDS]: the first line of FILE once something has written it.
wait_line() {
  local i
  for ((i = 0; i < ${2:-10} * 20; i++)); do
    [ -s "$1" ] && { head -n 1 "$1"; return 0; }
    sleep 0.05
  done
  return 1
}

# show_desktop: a picture with no magenta in it, as the root window's background.
show_desktop() {
  draw_desktop desktop.png
  rm -f root.out  # the redirection below happens in the background, after wait_line has begun
  "$helper" set-root desktop.png >root.out 2>&1 &
  started_pids+=("$!")
  [ "$(wait_line root.out)" = ready ] || fail "the desktop picture was not set: $(cat root.out)"
  import -window root shown.png
  # What the server shows may differ from the file at other depths; the desktop is what it shows.
  cp shown.png desktop.png
}

# start_saver ARGS...: nibblers by itself in the background; $saver_pid, and $saver_window once shown.
start_saver() {
  "$bin" "$@" >saver.log 2>&1 &
  saver_pid=$!
  started_pids+=("$saver_pid")
  saver_window=$(wait_window '^Nibblers!$' 20)
  [ -n "$saver_window" ] || fail "the saver window did not appear within 20 s ($(cat saver.log))"
}


# The saver's window leaves the screen and the process ends within a second of the input (or
# signal) that asks it to: with exit code 0, or by the signal (128 + its number, as the shell
# reports it) when EXPECTED says so.
expect_end() {
  local what=$1 expected=${2:-0} t0 t1
  t0=$(date +%s%N)
  wait_exit "$saver_pid" 1 || fail "the saver still runs 1 s after $what"
  t1=$(date +%s%N)
  ! xwininfo -id "$saver_window" >/dev/null 2>&1 || fail "the saver's window is still there after $what"
  say "ended $(((t1 - t0) / 1000000)) ms after $what, exit code $exit_code"
  [ "$exit_code" -eq "$expected" ] || fail "the saver ended with exit code $exit_code, not $expected, after $what ($(cat saver.log))"
}

# The first frame is the desktop, pixel for pixel, over the whole screen (with shared memory, and
# with plain images as on a remote display), and stays on top.
first_frame_is_the_desktop() {
  show_desktop
  local shm
  for shm in yes no; do
    if [ "$shm" = no ]; then export NIBBLERS_NO_SHM=1; else unset NIBBLERS_NO_SHM; fi
    start_saver --interval 10000
    sleep 1
    [ "$(geometry "$saver_window")" = "$(screen_size)+0+0" ] ||
      fail "the saver covers $(geometry "$saver_window"), not $(screen_size)+0+0"
    # A window that appears over the saver is covered again, and what shows is the frame.
    host_window 300 200
    sleep 0.5
    import -window root "first-shm-$shm.png"
    kill "$host_pid"
    wait "$host_pid" 2>/dev/null
    local differ
    differ=$(differing_pixels desktop.png "first-shm-$shm.png")
    say "shared memory $shm: first frame: $differ pixels differ from the desktop"
    [ "$differ" = 0 ] || fail "the first frame is not the desktop ($differ pixels differ; see $work/first-shm-$shm.png)"
    kill -TERM "$saver_pid"
    expect_end SIGTERM 143
  done
}

# Nibblers show and eat the desktop away to the chosen colour, more and more.
eats_the_chosen_color() {
  show_desktop
  start_saver --eat-colour '#ff00ff' --count 30 --hunger 100 --interval 20
  sleep 3
  import -window root early.png
  sleep 3
  import -window root later.png
  local eaten1 eaten2 changed1 changed2
  eaten1=$(count_color early.png '#ff00ff')
  eaten2=$(count_color later.png '#ff00ff')
  changed1=$(differing_pixels desktop.png early.png)
  changed2=$(differing_pixels desktop.png later.png)
  say "after 3 s: $changed1 pixels changed, $eaten1 eaten; after 6 s: $changed2 changed, $eaten2 eaten"
  [ $((changed1 - eaten1)) -gt 200 ] || fail "no nibblers to be seen (see $work/early.png)"
  # Whatever is neither desktop nor eaten lies under one of the 30 nibblers as they are now: a
  # frame that drew them into the desktop would leave trails behind them.
  [ $((changed2 - eaten2)) -le $((30 * 64 * 64)) ] ||
    fail "$((changed2 - eaten2)) pixels are neither the desktop nor eaten: trails (see $work/later.png)"
  [ "$eaten1" -gt 0 ] || fail "nothing eaten after 3 s (see $work/early.png)"
  [ "$eaten2" -gt "$eaten1" ] || fail "the eaten area did not grow ($eaten1 then $eaten2 pixels)"
  xdotool key space
  expect_end "a key"
}

# --eat-colour desktop: the running desktop's own background colour, from its settings (GIO's
# key-file store stands in for the desktop's); with no desktop that names one, the classic colour.
eats_the_desktops_color() {
  show_desktop
  mkdir -p config/glib-2.0/settings
  printf '[org/gnome/desktop/background]\nprimary-color='"'"'#ff00ff'"'"'\n' >config/glib-2.0/settings/keyfile
  local desktop colour classic
  for desktop in GNOME none; do
    if [ "$desktop" = none ]; then
      unset XDG_CURRENT_DESKTOP
    else
      export XDG_CURRENT_DESKTOP=$desktop GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME=$work/config
    fi
    start_saver --eat-colour desktop --count 30 --hunger 100 --interval 20
    sleep 3
    import -window root "eaten-$desktop.png"
    color=$(count_color "eaten-$desktop.png" '#ff00ff')
    classic=$(($(count_color "eaten-$desktop.png" '#3a6ea5') - $(count_color desktop.png '#3a6ea5')))
    say "desktop $desktop: $color pixels of its colour #ff00ff, $classic more of the classic #3a6ea5"
    if [ "$desktop" = none ]; then
      [ "$color" = 0 ] && [ "$classic" -gt 0 ] || fail "without a desktop's colour it did not eat to the classic one"
    else
      [ "$color" -gt 0 ] && [ "$classic" -le 0 ] || fail "it did not eat to the desktop's colour (see $work/eaten-$desktop.png)"
    fi
    xdotool key space
    expect_end "a key"
  done
}

ends_on_key() {
  show_desktop  # also a client that stays, so that the server keeps its pointer between programs
  local key
  for key in space Escape a Shift_L; do
    xdotool mousemove 500 400
    start_saver
    sleep 0.5
    xdotool key "$key"
    expect_end "the key $key"
  done
  # Every tick late (thousands of nibblers, 1 ms apart): keys are still read between ticks.
  start_saver --count 4000 --interval 1
  sleep 1
  xdotool key space
  expect_end "the key space with every tick late"
}

# Every button ends it, the wheel (button 4, a notch) too.
ends_on_click() {
  show_desktop
  local button
  for button in 1 3 2 4; do
    xdotool mousemove 500 400
    start_saver
    sleep 0.5
    xdotool click "$button"
    expect_end "a click of button $button"
  done
}

# The pointer rests at (300, 200) when the saver appears: that position is remembered, the next
# five movements away from it are counted (a return to it is not), and the sixth ends the saver.
ends_on_sixth_pointer_movement() {
  # A bare Xvfb resets, pointer and all, whenever its last client leaves: this one stays.
  show_desktop
  xdotool mousemove 300 200
  start_saver
  sleep 0.5
  local at
  for at in "301 200" "300 201" "299 200" "300 200" "302 200" "303 200"; do
    # shellcheck disable=SC2086
    xdotool mousemove $at
    sleep 0.2
  done
  sleep 0.5
  kill -0 "$saver_pid" 2>/dev/null || fail "five counted movements ended the saver ($(cat saver.log))"
  say "still running after five counted movements and one back to the rest"
  xdotool mousemove 360 260
  expect_end "the sixth movement"
}

# Hosts stop their display modes with a signal: each ends it at once, by that signal, giving back
# the keyboard and the pointer.
ends_on_signals() {
  show_desktop
  local run signal load
  # The last run is late with every tick (thousands of nibblers, 1 ms apart): signals are still
  # seen between ticks.
  for run in "TERM:--count 200 --interval 10" "INT:--count 200 --interval 10" "HUP:--count 200 --interval 10" \
    "TERM:--count 4000 --interval 1"; do
    signal=${run%%:*}
    load=${run#*:}
    # shellcheck disable=SC2086
    start_saver $load
    sleep 1
    kill -"$signal" "$saver_pid"
    expect_end "SIG$signal ($load)" $((128 + $(kill -l "$signal")))
    # The keyboard is free again: another client can take it.
    xdotool key --clearmodifiers space || fail "the keyboard was not given back after SIG$signal"
  done
  [ ! -s saver.log ] || fail "the saver printed: $(cat saver.log)"
}

# host_window W H [DEPTH]: a window of the test's own, in $host_window (its owner's pid in $host_pid).
host_window() {
  rm -f host.out
  "$helper" window "$@" >host.out 2>&1 &
  host_pid=$!
  started_pids+=("$host_pid")
  host_window=$(wait_line host.out) || fail "the host window did not appear: $(cat host.out)"
}

# --window-id: draws the desktop at that window's size, leaves input alone, and ends with exit
# code 0 when the window goes away, also in the middle of drawing.
draws_in_a_given_window() {
  show_desktop
  local interval
  for interval in 10000 1; do
    host_window 400 300
    # Without a host's screenshot, the desktop is the root as it is, the host's window included.
    import -window root before.png
    "$bin" --window-id "$host_window" --interval "$interval" --count 50 >saver.log 2>&1 &
    saver_pid=$!
    started_pids+=("$saver_pid")
    sleep 1
    if [ "$interval" = 10000 ]; then
      import -window "$host_window" hosted.png
      convert before.png -sample '400x300!' expected.png
      local size differ
      size=$(identify -format '%wx%h' hosted.png)
      differ=$(compare -fuzz 5% -metric AE expected.png hosted.png null: 2>&1)
      say "the window $host_window shows $size; $differ of 120000 pixels differ from the desktop scaled down"
      [ "$size" = 400x300 ] || fail "the hosted picture is $size"
      [ "$differ" -lt 2000 ] || fail "the window does not show the desktop scaled down (see $work/hosted.png)"
      xdotool mousemove 250 200 click 1 key space
      sleep 0.3
      kill -0 "$saver_pid" 2>/dev/null || fail "input ended the saver in a host's window"
    fi
    kill "$host_pid"
    wait "$host_pid" 2>/dev/null
    local t0=$(date +%s%N)
    wait_exit "$saver_pid" 1 || fail "the saver still runs 1 s after its window went away (interval $interval)"
    say "interval $interval: ended $((($(date +%s%N) - t0) / 1000000)) ms after the window went away, exit code $exit_code"
    [ "$exit_code" -eq 0 ] || fail "exit code $exit_code when the window went away ($(cat saver.log))"
    # A window smaller than the screen runs the population's share of the screen's area, once said.
    local width height share
    IFS=x read -r width height < <(screen_size)
    share=$(awk -v w="$width" -v h="$height" 'BEGIN { n = int(50 * 400 * 300 / (w * h) + 0.5); print (n < 1 ? 1 : n) }')
    say "interval $interval: $(cat saver.log)"
    [ "$(grep -c "^nibblers: $share of 50 nibblers in this 400 x 300 window, its share of the $width x $height screen" saver.log)" = 1 ] ||
      fail "the saver did not say once that $share of 50 nibblers run in the window: $(cat saver.log)"
  done
  # A window of depth 32 (an alpha channel beside the colours) is drawn directly, opaque.
  host_window 320 240 32
  import -window root before32.png
  "$bin" --window-id "$host_window" --interval 10000 >saver.log 2>&1 &
  saver_pid=$!
  started_pids+=("$saver_pid")
  sleep 1
  import -window "$host_window" hosted32.png
  local alpha differ32
  alpha=$(convert hosted32.png -alpha extract -format '%[fx:minima]' info:)
  convert before32.png -sample '320x240!' expected32.png
  differ32=$(compare -fuzz 5% -metric AE -alpha off expected32.png hosted32.png null: 2>&1)
  say "depth 32: $differ32 of 76800 pixels differ from the desktop scaled down; least alpha $alpha"
  [ "$alpha" = 1 ] || fail "the depth-32 window is not opaque (least alpha $alpha)"
  [ "$differ32" -lt 3000 ] || fail "the depth-32 window does not show the desktop (see $work/hosted32.png)"
  kill "$host_pid"
  wait_exit "$saver_pid" 1 || fail "the saver still runs 1 s after its depth-32 window went away"
  "$bin" --window-id 0x7ffffff >saver.log 2>&1
  local status=$?
  say "a window that does not exist: exit code $status: $(cat saver.log)"
  [ "$status" -eq 1 ] && grep -q "does not exist" saver.log || fail "a missing window gave exit code $status"
}

# --window: a window of its own, titled "Nibblers!", that input does not end and its close box does.
runs_in_a_window_of_its_own() {
  show_desktop
  "$bin" --window --interval 20 >saver.log 2>&1 &
  saver_pid=$!
  started_pids+=("$saver_pid")
  saver_window=$(wait_window '^Nibblers!$' 20)
  [ -n "$saver_window" ] || fail "no window titled Nibblers! ($(cat saver.log))"
  local size
  size=$(geometry "$saver_window")
  say "window $saver_window: $size"
  [ "${size%%+*}" = 1024x768 ] || fail "the window is ${size%%+*}, not 1024x768"
  xdotool mousemove 500 400 click 1 key space
  for _ in 1 2 3 4 5 6 7 8; do xdotool mousemove_relative 5 5; done
  sleep 0.5
  kill -0 "$saver_pid" 2>/dev/null || fail "input ended the saver in its own window"
  xdotool windowsize "$saver_window" 300 200
  sleep 0.5
  import -window "$saver_window" resized.png
  [ "$(identify -format '%wx%h' resized.png)" = 300x200 ] || fail "the resized window shows $(identify -format '%wx%h' resized.png)"
  [ "$(convert resized.png -format '%[fx:round(100*mean)]' info:)" -gt 5 ] || fail "the resized window is black"
  "$helper" close "$saver_window"
  expect_end "the close box"
}

# Two monitors side by side: one window over both, whose first frame is the desktop across both.
covers_two_monitors() {
  command -v Xephyr >/dev/null || fail "missing the tool Xephyr (scripts/setup.sh installs it)"
  start_x_server Xephyr -screen 640x480+0+0 -screen 640x480+640+0 +xinerama
  [ "$(screen_size)" = 1280x480 ] || fail "Xephyr did not join two 640 x 480 screens (root is $(screen_size))"
  show_desktop
  start_saver --interval 10000
  sleep 1
  expect_desktop_on_both_monitors
  xdotool mousemove 900 300 key space
  expect_end "a key"
  # A host's window of a whole monitor (XScreenSaver's on each) runs the whole population; a
  # smaller one, its share of that monitor.
  local size
  for size in "640 480" "320 240"; do
    # shellcheck disable=SC2086
    host_window $size
    "$bin" --window-id "$host_window" --count 40 --interval 10000 >saver.log 2>&1 &
    saver_pid=$!
    started_pids+=("$saver_pid")
    sleep 1
    kill "$host_pid"
    wait "$host_pid" 2>/dev/null
    wait_exit "$saver_pid" 1 || fail "the saver still runs 1 s after its window went away"
    say "a ${size/ / x } window: $(cat saver.log)"
    if [ "$size" = "640 480" ]; then
      [ ! -s saver.log ] || fail "the saver in a whole monitor's window printed: $(cat saver.log)"
    else
      grep -qx "nibblers: 10 of 40 nibblers in this 320 x 240 window, its share of the 640 x 480 screen, so that it looks as the whole screen would" saver.log ||
        fail "the saver in a quarter of a monitor did not run a quarter of the population: $(cat saver.log)"
    fi
  done
}

# Good and bad command lines: exit codes and messages. Lines that run are placed in a window of
# the test's own and ended with SIGTERM.
options() {
  # The screen's size: the population is as asked, and a good line says nothing.
  local width height
  IFS=x read -r width height < <(screen_size)
  host_window "$width" "$height"
  local line code pattern stream
  while IFS='|' read -r line code stream pattern; do
    [ -n "$line" ] || continue
    # shellcheck disable=SC2086
    local status
    if [ "$code" = run ]; then
      "$bin" --window-id "$host_window" $line >out.txt 2>err.txt &
      local pid=$!
      sleep 0.7
      kill -0 "$pid" 2>/dev/null || fail "\"$line\" did not run: $(cat err.txt)"
      kill "$pid"
      wait "$pid"
      status=$?
      code=143  # ended by the SIGTERM
    else
      timeout 10 "$bin" $line >out.txt 2>err.txt
      status=$?
    fi
    say "\"$line\": exit code $status; $(head -n 1 "$stream.txt")"
    [ "$status" -eq "$code" ] || fail "\"$line\" gave exit code $status, not $code ($(cat err.txt))"
    if [ "$pattern" = EMPTY ]; then
      [ ! -s "$stream.txt" ] || fail "\"$line\" printed on std$stream: $(cat "$stream.txt")"
      continue
    fi
    grep -Eq -- "$pattern" "$stream.txt" || fail "\"$line\" did not say /$pattern/ on std$stream: $(cat "$stream.txt")"
    # A usage error is one line that points to --help, never the whole usage.
    if [ "$code" = 2 ]; then
      [ "$(wc -l <err.txt)" -eq 1 ] || fail "\"$line\" printed more than one line: $(cat err.txt)"
      grep -q -- "; try 'nibblers --help'$" err.txt || fail "\"$line\" did not point to --help: $(cat err.txt)"
      [ ! -s out.txt ] || fail "\"$line\" printed on stdout: $(cat out.txt)"
    fi
  done <<'EOF'
--help|0|out|^usage: nibblers
--version|0|out|^nibblers [0-9]+\.[0-9]+
--count 5 --help|0|out|--eat-colour COLOUR
--frobnicate|2|err|^nibblers: unknown option '--frobnicate'; try 'nibblers --help'$
--count|2|err|^nibblers: --count needs a value; try
--count many|2|err|^nibblers: --count needs a whole number, not 'many'; try
--hunger 1e3|2|err|--hunger needs a whole number
--eat-colour red|2|err|--eat-colour needs a colour as #RRGGBB
--image-mode zoom|2|err|--image-mode needs centre, stretch or tile
--kind a.nibbler:9x|2|err|^nibblers: --kind needs a whole number as the ratio after the last ':', not '9x'
--kind ant.nibbler:abc|2|err|not 'abc' in 'ant.nibbler:abc'
--window-id 12abc|2|err|--window-id needs a window id
--window=1|2|err|--window takes no value
stray|2|err|unexpected argument 'stray'
--bogus|2|err|^nibblers: unknown option '--bogus'; try 'nibblers --help'$
--count 0|run|err|^nibblers: --count 0 is below 1; using 1$
--angles 99|run|err|^nibblers: --angles 99 is above 32; using 32$
--hunger -4 --interval 0|run|err|--interval 0 is below 1; using 1
--kind nothing.nibbler:99999|run|err|--kind ratio 99999 is above 32767; using 32767
--count 9 --kind nothing.nibbler:3 --kind builtin|run|err|^nibblers: nibbler kind 1, nothing.nibbler \(ratio 3\) gets no nibbler: its share of 9 is less than one$
--count 40 --no-collisions --eat-colour #102030 --image-mode tile --seed 7|run|err|EMPTY
-count 3 -root|run|err|EMPTY
EOF
}

# Everything XScreenSaver can put on the command line from nibblers.xml is accepted, and its
# ranges are the settings dialog's.
xml_options_are_accepted() {
  local xml="$root/install/linux/nibblers.xml"
  command -v xmllint >/dev/null || fail "missing the tool xmllint (scripts/setup.sh installs it)"
  xmllint --noout "$xml" || fail "nibblers.xml is not well-formed"
  touch picture.png kind.nibbler 'odd:name.nibbler'
  # Each widget's argument with a value it can give: number ends and defaults, a file, a colour.
  xmllint --xpath '//number' "$xml" | grep -o '<number[^>]*>' | while read -r widget; do
    local arg low high default id
    id=$(sed -E 's/.* id="([^"]*)".*/\1/' <<<"$widget")
    arg=$(sed -E 's/.* arg="([^"]*)".*/\1/' <<<"$widget")
    low=$(sed -E 's/.* low="([^"]*)".*/\1/' <<<"$widget")
    high=$(sed -E 's/.* high="([^"]*)".*/\1/' <<<"$widget")
    default=$(sed -E 's/.* default="([^"]*)".*/\1/' <<<"$widget")
    echo "number $id $low $high $default"
    # The default passes nothing (XScreenSaver leaves out a value equal to it).
    for value in $((low + 1)) "$high"; do echo "${arg//%/$value}"; done >>arguments.txt
  done >numbers.txt
  xmllint --xpath '//@arg-set | //@arg-unset' "$xml" | sed -E 's/ *arg-(un)?set="([^"]*)"/\2\n/g' | sed '/^$/d' >>arguments.txt
  # A file whose name holds ':' is one file, as a file chooser may give it.
  xmllint --xpath '//file/@arg' "$xml" | sed -E 's/ *arg="([^"]*)"/\1\n/g' | sed '/^$/d' |
    while read -r a; do echo "${a//%/$work/picture.png}"; echo "${a//%/$work/odd:name.nibbler}"; done >>arguments.txt
  xmllint --xpath '//string/@arg' "$xml" | sed -E 's/ *arg="([^"]*)"/\1\n/g' | sed '/^$/d' |
    while read -r a; do echo "${a//%/#80ff00}"; echo "${a//%/desktop}"; done >>arguments.txt
  xmllint --xpath '//command/@arg' "$xml" | sed -E 's/ *arg="([^"]*)"/\1\n/g' | sed '/^$/d' >>arguments.txt
  cat numbers.txt
  grep -qx 'number count 0 500 0' numbers.txt || fail "the count widget is not 0 (nothing passed) to 500"
  grep -qx 'number interval 0 1000 0' numbers.txt || fail "the interval widget is not 0 (nothing passed) to 1000"
  local count=0 arguments
  while read -r arguments; do
    # shellcheck disable=SC2086
    "$bin" $arguments --version >out.txt 2>err.txt || fail "nibblers refuses \"$arguments\": $(cat err.txt)"
    [ ! -s err.txt ] || fail "nibblers corrects \"$arguments\": $(cat err.txt)"
    count=$((count + 1))
  done <arguments.txt
  say "$count arguments from nibblers.xml accepted:" $(tr '\n' ';' <arguments.txt)
  [ "$count" -ge 20 ] || fail "only $count arguments found in nibblers.xml"
}

# Other depths: 16 and 30 are converted (the first frame is still the desktop as the server shows
# it); a visual the program cannot draw is a clear message and exit code 1.
draws_at_other_depths() {
  local depth
  for depth in 16 30; do
    start_x_server Xvfb -screen 0 640x480x$depth
    show_desktop
    start_saver --interval 10000
    sleep 1
    import -window root "depth-$depth.png"
    local differ
    differ=$(differing_pixels desktop.png "depth-$depth.png")
    say "depth $depth: first frame: $differ pixels differ from the desktop"
    [ "$differ" = 0 ] || fail "at depth $depth the first frame is not the desktop (see $work/depth-$depth.png)"
    xdotool key space
    expect_end "a key at depth $depth"
  done
  start_x_server Xvfb -screen 0 640x480x8
  "$bin" >saver.log 2>&1
  local status=$?
  say "depth 8: exit code $status: $(cat saver.log)"
  [ "$status" -eq 1 ] || fail "at depth 8 the exit code is $status, not 1"
  grep -q "visual" saver.log || fail "at depth 8 no clear message: $(cat saver.log)"
}

# Inside the real XScreenSaver: installed where it keeps its display modes, named in a user's
# ~/.xscreensaver, started by `xscreensaver-command -activate`; the desktop shows and is eaten, and
# the program is gone within a second of -deactivate. XScreenSaver refuses to run display modes
# as root, so the test makes an unprivileged user of its own (and removes it afterwards), and an
# Xvfb that user may use.
xscreensaver_runs_it() {
  need xscreensaver xscreensaver-command useradd userdel setpriv
  make_test_user nibblers-e2e
  install_build "${NIBBLERS_BUILD_DIR:?}"
  local user=$test_user home=$test_home i
  local program="$install_prefix/libexec/xscreensaver/nibblers"
  [ -x "$program" ] || fail "the installed program is not at $program"

  start_x_server Xvfb -ac -screen 0 1024x768x24
  show_desktop
  cat >"$home/.xscreensaver" <<XSS
mode:		one
selected:	0
timeout:	0:30:00
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
grabDesktopImages:	True
programs:	\\
  "Nibblers"  $program --root --eat-colour #ff00ff --count 30 --hunger 100 --interval 20 \\n\\

XSS
  chown "$user:" "$home/.xscreensaver"
  start_xscreensaver
  as_test_user xscreensaver-command -activate || fail "xscreensaver-command -activate failed ($(tail -n 5 xscreensaver.log))"
  local pid=""
  for ((i = 0; i < 100; i++)); do
    pid=$(pgrep -u "$user" -f "^$program" | head -n 1)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || fail "XScreenSaver did not start nibblers ($(tail -n 8 xscreensaver.log))"
  sleep 3
  import -window root early.png
  sleep 3
  import -window root later.png
  local eaten1 eaten2 changed
  eaten1=$(count_color early.png '#ff00ff')
  eaten2=$(count_color later.png '#ff00ff')
  changed=$(differing_pixels desktop.png early.png)
  say "inside XScreenSaver (pid $pid): after 3 s $changed of 786432 pixels differ from the desktop, $eaten1 eaten; after 6 s $eaten2 eaten"
  grep -E "screenshot|forked" xscreensaver.log | sed "s/^/$case_name: /"
  [ "$changed" -lt 300000 ] || fail "the desktop does not show (see $work/early.png)"
  [ "$eaten1" -gt 0 ] && [ "$eaten2" -gt "$eaten1" ] || fail "the desktop is not eaten ($eaten1 then $eaten2 pixels; see $work/later.png)"
  local t0 t1 t2
  t0=$(date +%s%N)
  as_test_user xscreensaver-command -deactivate >/dev/null || fail "xscreensaver-command -deactivate failed"
  t1=$(date +%s%N)
  for ((i = 0; i < 300; i++)); do
    running "$pid" || break
    sleep 0.01
  done
  t2=$(date +%s%N)
  say "nibblers gone $(((t2 - t1) / 1000000)) ms after -deactivate returned ($(((t2 - t0) / 1000000)) ms after it was given)"
  ! running "$pid" || fail "nibblers still runs 3 s after -deactivate"
  [ $(((t2 - t1) / 1000000)) -le 1000 ] || fail "nibblers took more than a second to go"
  grep -q "nibblers: " xscreensaver.log && fail "nibblers complained: $(grep 'nibblers: ' xscreensaver.log)"
  return 0
}

# The gallery's files under a folder: every .nibbler and picture of resources/kinds.
gallery_files() {
  local file
  for file in "${NIBBLERS_SOURCE_DIR:?}"/resources/kinds/*.nibbler "$NIBBLERS_SOURCE_DIR"/resources/kinds/*.bmp; do
    printf '%s/%s\n' "$1" "$(basename "$file")"
  done
}

# cmake --install puts every file where XScreenSaver, Xfce and MATE look; cpack makes the Debian
# package with the same files under /usr and dependencies read from the program.
installs_and_packages() {
  local build=${NIBBLERS_BUILD_DIR:?} path
  cmake --install "$build" --prefix "$work/prefix" >install.log 2>&1 || fail "cmake --install failed: $(cat install.log)"
  for path in libexec/xscreensaver/nibblers bin/nibblers share/xscreensaver/config/nibblers.xml \
    share/applications/screensavers/nibblers.desktop share/man/man6/nibblers.6.gz share/man/man1/nibblers-make-kind.1.gz \
    $(gallery_files share/nibblers/kinds); do
    [ -e "$work/prefix/$path" ] || fail "cmake --install did not install $path"
  done
  [ "$(readlink "$work/prefix/bin/nibblers")" = ../libexec/xscreensaver/nibblers ] || fail "bin/nibblers is not a link to the program"
  "$work/prefix/bin/nibblers" --version | grep -q '^nibblers ' || fail "the installed link does not run the program"
  grep -qx "Exec=$work/prefix/libexec/xscreensaver/nibblers --root" "$work/prefix/share/applications/screensavers/nibblers.desktop" ||
    fail "the .desktop file does not start the installed program"
  # KWin's screenshots go to the program an installed application names by its full path.
  local kwin_entry="$work/prefix/share/applications/nibblers.desktop"
  grep -qx "Exec=$work/prefix/libexec/xscreensaver/nibblers" "$kwin_entry" &&
    grep -qx 'X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2' "$kwin_entry" &&
    grep -qx 'NoDisplay=true' "$kwin_entry" || fail "nibblers.desktop does not let KWin photograph for the program"
  desktop-file-validate "$kwin_entry" || fail "nibblers.desktop is not valid"
  # Every option of the program is in the manual.
  local option
  for option in $("$bin" --help | grep -oE '^  --[a-z-]+' | sort -u); do
    zgrep -qF -- "${option//-/\\-}" "$work/prefix/share/man/man6/nibblers.6.gz" || fail "the manual does not list $option"
  done
  for option in $("$work/prefix/bin/nibblers-make-kind" --help | grep -oE '^  --[a-z-]+' | sort -u); do
    zgrep -qF -- "${option//-/\\-}" "$work/prefix/share/man/man1/nibblers-make-kind.1.gz" ||
      fail "the manual of nibblers-make-kind does not list $option"
  done
  command -v cpack >/dev/null && command -v dpkg-shlibdeps >/dev/null || fail "missing cpack or dpkg-shlibdeps (scripts/setup.sh installs dpkg-dev)"
  (cd "$build" && cpack -G DEB -B "$work/package") >cpack.log 2>&1 || fail "cpack -G DEB failed: $(tail -n 20 cpack.log)"
  local deb
  deb=$(ls "$work"/package/nibblers_*_amd64.deb 2>/dev/null | head -n 1)
  [ -n "$deb" ] || fail "no nibblers_<version>_amd64.deb made ($(ls "$work/package"))"
  say "$(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
  [[ "$(basename "$deb")" =~ ^nibblers_[0-9][0-9.]*_amd64\.deb$ ]] || fail "the package is called $(basename "$deb")"
  dpkg-deb -f "$deb" Depends | grep -q 'libx11-6' || fail "the package's dependencies were not read from the program"
  dpkg-deb -f "$deb" Depends | grep -q 'libwayland-client0' || fail "the package does not depend on libwayland-client0"
  dpkg-deb -c "$deb" >contents.txt
  for path in usr/libexec/xscreensaver/nibblers usr/bin/nibblers usr/share/xscreensaver/config/nibblers.xml \
    usr/share/applications/screensavers/nibblers.desktop usr/share/man/man6/nibblers.6.gz \
    $(gallery_files usr/share/nibblers/kinds); do
    grep -q " \./$path" contents.txt || fail "the package lacks /$path"
  done
  say "the package holds the gallery: $(grep -c ' \./usr/share/nibblers/kinds/.' contents.txt) files"
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/screensavers/nibblers.desktop >desktop-entry.txt
  grep -qx 'Exec=/usr/libexec/xscreensaver/nibblers --root' desktop-entry.txt || fail "the packaged .desktop file does not start /usr/libexec/xscreensaver/nibblers"
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/nibblers.desktop >kwin-entry.txt
  grep -qx 'Exec=/usr/libexec/xscreensaver/nibblers' kwin-entry.txt ||
    fail "the packaged nibblers.desktop does not name /usr/libexec/xscreensaver/nibblers for KWin"
}

case "$case_name" in
  first_frame_is_the_desktop | eats_the_chosen_color | eats_the_desktops_color | ends_on_key | ends_on_click | \
    ends_on_sixth_pointer_movement | ends_on_signals | draws_in_a_given_window | runs_in_a_window_of_its_own | \
    covers_two_monitors | options | xml_options_are_accepted | draws_at_other_depths | xscreensaver_runs_it | \
    installs_and_packages)
    "$case_name"
    ;;
  *) fail "no such case" ;;
esac
say passed
