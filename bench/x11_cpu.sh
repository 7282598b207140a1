#!/usr/bin/env bash
# CPU time of the Linux saver over a fixed run on a virtual 1920 x 1080 display, beside
# XScreenSaver's own desktop-grabbing display modes run the same way:
#   bash bench/x11_cpu.sh                  (builds nothing: needs build/linux from the linux preset)
#   NIBBLERS_BENCH_SECONDS=10 bash bench/x11_cpu.sh
# The saver runs by itself and as XScreenSaver runs it (--root, a host's window of the screen's
# size), beside slidescreen --root in the same run. Each program runs alone on a fresh Xvfb that shows the same desktop picture; the figure is the
# user + system CPU time of the whole process and the children it waited for. Figures, never a
# pass or fail.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${NIBBLERS_BUILD_DIR:-$root/build/linux}
seconds=${NIBBLERS_BENCH_SECONDS:-30}
size=1920x1080
nibblers=$build/src/nibblers
helper=$build/tests/nibblers-e2e-x11
hacks=/usr/libexec/xscreensaver

for program in "$nibblers" "$helper" "$hacks/decayscreen" "$hacks/slidescreen" /usr/bin/time; do
  [ -x "$program" ] || { echo "x11_cpu: missing $program (build the linux preset; scripts/setup.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "${NIBBLERS_BENCH_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# A settings file that does not exist: the defaults.
export NIBBLERS_CONFIG=$work/none.cfg
export HOME=$work  # no ~/.xscreensaver: the display modes' defaults too

convert -size "$size" gradient:'#203050-#90b0d0' -fill '#e0c020' -draw 'circle 640,360 640,600' \
  -fill '#30a040' -draw 'rectangle 1150,135 1730,430' -fill '#f4f4f4' -draw 'rectangle 190,760 770,970' \
  -depth 8 PNG24:"$work/desktop.png"

# measure NAME COMMAND...: runs COMMAND for $seconds on a fresh display and prints its CPU time.
# An argument @WINDOW@ becomes the id of a window of the screen's size made for the run, as
# XScreenSaver's own window is.
measure() {
  local name=$1
  shift
  local number_file=$work/display
  : >"$number_file"
  Xvfb -displayfd 3 -screen 0 ${size}x24 -nolisten tcp 3>"$number_file" >"$work/xvfb.log" 2>&1 &
  local server=$!
  pids+=("$server")
  for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$number_file")"
  "$helper" set-root "$work/desktop.png" >"$work/root.out" 2>&1 &
  local desktop=$!
  pids+=("$desktop")
  for _ in $(seq 100); do [ -s "$work/root.out" ] && break; sleep 0.05; done
  local window="" arguments=() argument
  for argument in "$@"; do
    if [ "$argument" = @WINDOW@ ]; then
      : >"$work/window.out"
      "$helper" window "${size%x*}" "${size#*x}" >"$work/window.out" 2>&1 &
      window=$!
      pids+=("$window")
      for _ in $(seq 100); do [ -s "$work/window.out" ] && break; sleep 0.05; done
      argument=$(head -n 1 "$work/window.out")
    fi
    arguments+=("$argument")
  done
  set -- "${arguments[@]}"
  /usr/bin/time -f 'cpu %U %S' -o "$work/time" "$@" >"$work/$name.log" 2>&1 &
  local timer=$!
  sleep "$seconds"
  local program
  program=$(pgrep -P "$timer" | head -n 1)
  [ -n "$program" ] && kill "$program"
  wait "$timer" || true
  if [ -n "$window" ]; then
    kill "$window"
    wait "$window" 2>/dev/null || true
  fi
  kill "$desktop"
  wait "$desktop" 2>/dev/null || true
  kill "$server"
  wait "$server" 2>/dev/null || true
  pids=()
  local user system
  read -r _ user system < <(grep '^cpu ' "$work/time")
  printf '%-34s %6.2f s CPU (user %.2f, system %.2f)\n' "$name" "$(echo "$user + $system" | bc)" "$user" "$system"
}

echo "CPU time over $seconds s at $size on Xvfb (the whole process and its children):"
measure "nibblers (defaults)" "$nibblers"
measure "nibblers --count 1000" "$nibblers" --count 1000
# As XScreenSaver runs it: on the root (or its virtual root), and in a window of the screen's size.
measure "nibblers --root" "$nibblers" --root
measure "nibblers --window-id (full size)" "$nibblers" --window-id @WINDOW@
measure "decayscreen --root" "$hacks/decayscreen" --root
measure "slidescreen --root" "$hacks/slidescreen" --root
