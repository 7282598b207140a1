# Shell functions of the whole-program tests (the Win32, X11 and GTK scripts source this file).
# A script defines fail MESSAGE (ends the test) and, for wait_window_gone, window_shown TITLE
# before it calls them, and $work, its own folder. Every wait is bounded.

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

# count_colour PICTURE COLOUR: how many pixels have exactly that colour.
count_colour() {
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
