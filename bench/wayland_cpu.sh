#!/usr/bin/env bash
# CPU time of `nibblers` at its default settings on one 1920 x 1080 output, on Wayland (a headless
# sway, pixman renderer) beside X11 (Xvfb), with the display server's own CPU time over the same
# span, and the time from start to the first frame on screen:
#   bash bench/wayland_cpu.sh             (builds nothing: needs build/linux from the linux preset)
#   NIBBLERS_BENCH_SECONDS=10 bash bench/wayland_cpu.sh
# First frame on Wayland: until the compositor's first frame callback (the frame is shown); on X11:
# until the window is mapped (the frame is put right before). Figures, never a pass or fail.
# Run as root it starts sway as nobody (sway refuses root).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${NIBBLERS_BUILD_DIR:-$root/build/linux}
seconds=${NIBBLERS_BENCH_SECONDS:-30}
nibblers=$build/src/nibblers
ticks=$(getconf CLK_TCK)

for tool in "$nibblers" sway Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "wayland_cpu: missing $tool (build the linux preset; scripts/setup.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export NIBBLERS_CONFIG=$work/none.cfg  # the defaults

# cpu_ms PID: user + system CPU time of the process so far, in milliseconds.
cpu_ms() { awk -v t="$ticks" '{print int(($14 + $15) * 1000 / t)}' "/proc/$1/stat"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# measure NAME SERVER_PID ARGS...: nibblers over $seconds s, its CPU and the server's.
measure() {
  local name=$1 server=$2
  shift 2
  local server0 saver t0
  "$nibblers" "$@" >"$work/$name.log" 2>&1 &
  saver=$!
  pids+=("$saver")
  sleep 1  # past the start-up
  server0=$(cpu_ms "$server")
  local saver0
  saver0=$(cpu_ms "$saver")
  t0=$(now_ms)
  sleep "$seconds"
  local saver_ms server_ms span
  saver_ms=$(($(cpu_ms "$saver") - saver0))
  server_ms=$(($(cpu_ms "$server") - server0))
  span=$(($(now_ms) - t0))
  kill "$saver"
  wait "$saver" 2>/dev/null || true
  printf '%-8s nibblers %6d ms CPU in %d ms (%.1f%%); server %6d ms (%.1f%%)\n' "$name" "$saver_ms" "$span" \
    "$(echo "$saver_ms * 100 / $span" | bc -l)" "$server_ms" "$(echo "$server_ms * 100 / $span" | bc -l)"
}

# Wayland: sway, one output.
run_dir=$(mktemp -d /tmp/nibblers-bench.XXXXXX)
printf 'xwayland disable\noutput HEADLESS-1 resolution 1920x1080 bg #336699 solid_color\n' >"$work/sway.cfg"
chmod 644 "$work/sway.cfg"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$run_dir"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$run_dir" WLR_BACKENDS=headless WLR_RENDERER=pixman \
  WLR_HEADLESS_OUTPUTS=1 WLR_LIBINPUT_NO_DEVICES=1 "${as_user[@]}" sway -c "$work/sway.cfg" >"$work/sway.log" 2>&1 &
sway_pid=$!
pids+=("$sway_pid")
for _ in $(seq 100); do [ -S "$run_dir/wayland-1" ] && break; sleep 0.05; done
sleep 1
export WAYLAND_DISPLAY=$run_dir/wayland-1

# The first frame: the first frame callback in the protocol log.
t0=$(now_ms)
WAYLAND_DEBUG=1 "$nibblers" --wayland >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
for _ in $(seq 2000); do grep -q 'wl_callback@[0-9]*\.done' "$work/first.log" && break; sleep 0.002; done
echo "wayland  first frame on screen $(($(now_ms) - t0)) ms after start"
kill "$first"
wait "$first" 2>/dev/null || true
measure wayland "$sway_pid" --wayland

# X11: Xvfb of the same size.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
pids+=("$xvfb_pid")
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n 1 "$work/display")"
t0=$(now_ms)
"$nibblers" --x11 >"$work/x11-first.log" 2>&1 &
first=$!
pids+=("$first")
for _ in $(seq 2000); do xdotool search --onlyvisible --name '^Nibblers!$' >/dev/null 2>&1 && break; sleep 0.002; done
echo "x11      first frame on screen $(($(now_ms) - t0)) ms after start"
kill "$first"
wait "$first" 2>/dev/null || true
measure x11 "$xvfb_pid" --x11
rm -rf "$run_dir"
