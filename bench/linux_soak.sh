#!/usr/bin/env bash
# The Linux saver by itself for a while with many nibblers: every 10 s the resident memory of its
# process and its open file descriptors. Figures for a person to read: flat series mean nothing
# leaks.
#
#   scripts/with-display.sh bench/linux_soak.sh [SECONDS] [NIBBLERS] [PROGRAM]
#
# Defaults: 600 s, 1000 nibblers, build/linux/src/nibblers. Your own settings file is left alone:
# NIBBLERS_CONFIG points the saver at one of the run's own (none: the defaults). With
# NIBBLERS_SOAK_SHOT set to a file name, the screen is photographed there at the end.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-600}
nibblers=${2:-1000}
program=${3:-$root/build/linux/src/nibblers}
[ -x "$program" ] || { echo "missing $program: cmake --build --preset linux" >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run it through scripts/with-display.sh" >&2; exit 2; }

work=$(mktemp -d)
saver=
cleanup() {
  [ -n "$saver" ] && kill "$saver" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

NIBBLERS_CONFIG=$work/none.cfg "$program" --count "$nibblers" >"$work/saver.log" 2>&1 &
saver=$!
sleep 2
kill -0 "$saver" 2>/dev/null || { echo "the saver did not start" >&2; cat "$work/saver.log" >&2; exit 1; }
echo "linux soak: $nibblers nibblers, process $saver, a sample every 10 s for $seconds s"
printf '%6s %10s %6s\n' seconds rss_kb fds
start=$(date +%s)
while :; do
  now=$(($(date +%s) - start))
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$saver/status" 2>/dev/null)
  [ -n "$rss" ] || { echo "the saver ended after $now s" >&2; cat "$work/saver.log" >&2; exit 1; }
  printf '%6s %10s %6s\n' "$now" "$rss" "$(ls "/proc/$saver/fd" | wc -l)"
  [ "$now" -ge "$seconds" ] && break
  sleep $((10 - ($(date +%s) - start) % 10))
done
[ -n "${NIBBLERS_SOAK_SHOT:-}" ] && import -window root "$NIBBLERS_SOAK_SHOT"
kill "$saver"
wait "$saver"
echo "the saver ended with status $? on SIGTERM"
saver=
