# Shell functions of the whole-program tests: each test script sources this file before anything
# that may fail. A script sets $case_name (when it has cases) and $work (its own folder) before it
# calls them, and defines window_shown TITLE for wait_window_gone. Every wait is bounded.

# fail MESSAGE: ends the test with that message. say MESSAGE: a line of the test's log.
fail() {
  echo "FAIL${case_name:+ ($case_name)}: $*" >&2
  exit 1
}
say() { echo "${case_name:-$(basename "$0" .sh)}: $*"; }

# need TOOL...: fails, naming it, when a tool is not on PATH.
need() {
  local tool
  for tool in "$@"; do command -v "$tool" >/dev/null || fail "missing the tool $tool (scripts/setup.sh installs it)"; done
}

# need_built PRESET FILE...: fails, naming it, when a program of that preset's build is missing.
need_built() {
  local preset=$1 program
  shift
  for program in "$@"; do
    if [ "$preset" = linux ]; then [ -x "$program" ]; else [ -f "$program" ]; fi ||
      fail "missing $program: build the $preset preset first (cmake --build --preset $preset)"
  done
}

# enter_work: $work, emptied, as the current folder.
enter_work() {
  rm -rf "$work"
  mkdir -p "$work"
  cd "$work" || fail "cannot enter $work"
}

# What a test ends at its exit (trap e2e_cleanup EXIT): first the processes it started, by id,
# then its clean-up steps (commands: users, folders, compositors, a Wine server), and last the X
# servers that start_x_server started, once nothing uses them.
started_pids=()
cleanup_steps=()
display_servers=()

# signal_started: asks every process in started_pids to end.
signal_started() {
  local pid
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null; done
}

e2e_cleanup() {
  set +u  # whatever happens, the servers below are ended
  local pid step
  signal_started
  for pid in "${started_pids[@]}"; do wait "$pid" 2>/dev/null; done
  for step in "${cleanup_steps[@]}"; do eval "$step"; done
  stop_x_servers
}

# running PID: true while the process runs. One that has ended but waits to be reaped by a
# parent that is not ours (a zombie) has ended.
running() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

# start_x_server PROGRAM ARGS...: an X server on a free display number (-displayfd), now $DISPLAY;
# its pid joins the array display_servers, which the script's clean-up ends.
start_x_server() {
  local number_file log
  number_file=$(mktemp)
  servers_started=$((${servers_started:-0} + 1))
  log="$work/$(basename "$1")-$servers_started.log"
  "$@" -displayfd 3 -nolisten tcp 3>"$number_file" >"$log" 2>&1 &
  display_servers+=("$!")
  for _ in $(seq 100); do
    [ -s "$number_file" ] && break
    sleep 0.1
  done
  [ -s "$number_file" ] || fail "$* did not start: $(cat "$log")"
  export DISPLAY=":$(head -n 1 "$number_file")"
  rm -f "$number_file"
}

# stop_x_servers: ends the servers start_x_server started, and waits for them.
stop_x_servers() {
  local pid
  for pid in "${display_servers[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${display_servers[@]}"; do wait "$pid" 2>/dev/null; done
  display_servers=()
}

screen_size() { xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

# geometry WINDOW: "WxH+X+Y" of an X window.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h "+" x "+" y}'
}

# find_window TITLE_REGEX [SECONDS]: the id of the first visible window whose title matches;
# nothing when none appeared in time.
find_window() {
  timeout "${2:-20}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

# poll_window TITLE_REGEX SECONDS: the id of the first visible window whose title matches, polled.
# Use it where other windows come and go meanwhile: a search that waits (find_window) can fail
# outright when another window goes away during it.
poll_window() {
  local i id
  for ((i = 0; i < $2 * 10; i++)); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# wait_window_gone TITLE: waits up to 10 s until window_shown TITLE is false.
wait_window_gone() {
  local i
  for i in $(seq 100); do
    window_shown "$1" || return 0
    sleep 0.1
  done
  fail "the window '$1' is still open after 10 s"
}

# wait_pid_exit PID SECONDS: true when the process ended within that time; its exit code in
# $exit_code.
wait_pid_exit() {
  local pid=$1 limit=$2 i
  for ((i = 0; i < limit * 50; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      exit_code=$?
      return 0
    fi
    sleep 0.02
  done
  return 1
}

# draw_desktop PNG: a picture of the screen's size with no magenta in it, to show as the desktop.
draw_desktop() {
  local size w h
  size=$(screen_size)
  w=${size%x*}
  h=${size#*x}
  convert -size "$size" gradient:'#203050-#90b0d0' \
    -fill '#e0c020' -draw "circle $((w / 3)),$((h / 3)) $((w / 3)),$((h / 3 + h / 6))" \
    -fill '#30a040' -draw "rectangle $((w * 6 / 10)),$((h / 8)) $((w * 9 / 10)),$((h * 4 / 10))" \
    -fill '#f4f4f4' -draw "rectangle $((w / 10)),$((h * 7 / 10)) $((w * 4 / 10)),$((h * 9 / 10))" \
    -depth 8 "PNG24:$1" || fail "cannot draw the desktop picture"
}

# photograph_area GEOMETRY OUT: that part of the screen ("WxH+X+Y") as a picture, for people to
# look at, with a check that it is not blank.
photograph_area() {
  local deviation
  import -window root "$work/screen.png" || fail "import failed"
  convert "$work/screen.png" -crop "$1" +repage "$2" || fail "could not crop $1"
  deviation=$(convert "$2" -colorspace gray -format '%[fx:standard_deviation]' info:)
  awk -v d="$deviation" 'BEGIN { exit !(d > 0.05) }' || fail "$2 looks blank (deviation $deviation)"
}

# count_color PICTURE COLOUR: how many pixels have exactly that colour.
count_color() {
  convert "$1" -alpha off -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:
}

# differing_pixels A B: how many pixels of two pictures of one size differ.
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1; }

# expect_desktop_on_both_monitors: the window $saver_window covers the two joined 640 x 480
# screens and shows desktop.png there, pixel for pixel. The script defines say MESSAGE.
expect_desktop_on_both_monitors() {
  [ "$(geometry "$saver_window")" = "1280x480+0+0" ] || fail "the saver covers $(geometry "$saver_window"), not both monitors"
  import -window root both.png
  local differ
  differ=$(differing_pixels desktop.png both.png)
  say "saver window $(geometry "$saver_window"); $differ pixels differ from the desktop across both monitors"
  [ "$differ" = 0 ] || fail "the saver does not show the desktop across both monitors (see $work/both.png)"
}

# XScreenSaver refuses to run display modes as root: the tests that run it (as root, as CI does)
# make an unprivileged user of their own, install the build where that user may read it, and give
# it an X server that any user may use (start_x_server Xvfb -ac ...).

# make_test_user NAME: that user, made anew with a new home ($test_home); one left over from an
# interrupted run is removed first. Both go at exit.
make_test_user() {
  [ "$(id -u)" -eq 0 ] || fail "this test makes a user of its own and must run as root"
  test_user=$1
  id "$test_user" >/dev/null 2>&1 && remove_user "$test_user"
  test_home=$(mktemp -u /tmp/nibblers-e2e-home.XXXXXX)
  # The steps run at exit, when locals are gone: values, not names.
  cleanup_steps+=("remove_user $test_user" "rm -rf '$test_home'")
  useradd --create-home --home-dir "$test_home" --shell /bin/sh "$test_user" || fail "cannot make the user $test_user"
}

# remove_user NAME: ends every process of the user (all started by this test), by id, and removes
# the user with its home.
remove_user() {
  local pid
  for pid in $(pgrep -u "$1" 2>/dev/null); do kill "$pid" 2>/dev/null; done
  sleep 0.2
  for pid in $(pgrep -u "$1" 2>/dev/null); do kill -KILL "$pid" 2>/dev/null; done
  userdel --remove "$1" >/dev/null 2>&1
}

# install_build BUILD: cmake --install of that build into a new prefix that every user may read
# ($install_prefix), removed at exit.
install_build() {
  install_prefix=$(mktemp -d /tmp/nibblers-e2e-prefix.XXXXXX)
  chmod 755 "$install_prefix"
  cleanup_steps+=("rm -rf '$install_prefix'")
  cmake --install "$1" --prefix "$install_prefix" >install.log 2>&1 || fail "cmake --install failed: $(cat install.log)"
}

# as_test_user COMMAND ARGS...: runs it as the test's user, on $DISPLAY, with its own settings file.
as_test_user() {
  setpriv --reuid="$test_user" --regid="$test_user" --init-groups env -i DISPLAY="$DISPLAY" HOME="$test_home" \
    PATH=/usr/bin:/bin NIBBLERS_CONFIG="$test_home/nibblersConfig.cfg" "$@"
}

# start_xscreensaver: XScreenSaver run by the test's user (its log: xscreensaver.log), once it
# answers xscreensaver-command, or 10 s.
start_xscreensaver() {
  as_test_user xscreensaver -no-splash -verbose >xscreensaver.log 2>&1 &
  started_pids+=("$!")
  local i
  for ((i = 0; i < 100; i++)); do
    as_test_user xscreensaver-command -time >/dev/null 2>&1 && break
    sleep 0.1
  done
}
