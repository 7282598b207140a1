#!/usr/bin/env bash
# The Windows saver under Wine for a while with many nibblers: every 10 s the resident memory of
# its process, its GDI objects, windows and kernel handles (bench/win32/resources_probe.cpp, run
# under the same Wine server). Figures for a person to read: flat series mean nothing leaks.
#
#   scripts/with-display.sh bench/wine_soak.sh [SECONDS] [NIBBLERS] [SCR]
#
# Defaults: 600 s, 1000 nibblers, build/win64/nibblers.scr. The saver's own settings file is
# left alone: NIBBLERS_CONFIG points it at one of the run's own. With NIBBLERS_SOAK_SHOT set to a
# file name, the screen is photographed there at the end.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-600}
nibblers=${2:-1000}
scr=${3:-$root/build/win64/nibblers.scr}
[ -f "$scr" ] || { echo "missing $scr: cmake --build --preset win64" >&2; exit 2; }
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run it through scripts/with-display.sh" >&2; exit 2; }

work=$(mktemp -d)
saver=
cleanup() {
  [ -n "$saver" ] && kill "$saver" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

probe=$work/resources_probe.exe
x86_64-w64-mingw32-g++ -O2 -static -municode "$root/bench/win32/resources_probe.cpp" -o "$probe" -lntdll ||
  { echo "cannot build the probe (x86_64-w64-mingw32-g++)" >&2; exit 2; }

# The defaults, with the number of nibblers given.
printf 'soak\r\n %s \r\n 16 \r\n 0 \r\n 1 \r\n 0 \r\n\r\n 0 \r\n 50 \r\n 1 \r\n 100 \r\n 1 \r\n' "$nibblers" > "$work/soak.cfg"
printf '<default nibbler>\r\n 100 \r\n' >> "$work/soak.cfg"
NIBBLERS_CONFIG=$(winepath -w "$work/soak.cfg")
export NIBBLERS_CONFIG
wine "$scr" /s >"$work/saver.log" 2>&1 &
launcher=$!
for _ in $(seq 300); do
  saver=$(pgrep -n -f 'nibblers\.scr' | grep -v "^$$\$" | head -n 1)
  [ -n "$saver" ] && wine "$probe" nibblers.scr >/dev/null 2>&1 && break
  sleep 0.2
done
[ -n "$saver" ] || { echo "the saver did not start" >&2; cat "$work/saver.log" >&2; exit 1; }
echo "wine soak: $nibblers nibblers, Linux process $saver, a sample every 10 s for $seconds s"
printf '%6s %10s %6s %8s %8s\n' seconds rss_kb gdi windows handles
start=$(date +%s)
while :; do
  now=$(($(date +%s) - start))
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$saver/status" 2>/dev/null)
  [ -n "$rss" ] || { echo "the saver ended after $now s" >&2; cat "$work/saver.log" >&2; exit 1; }
  read -r gdi windows handles < <(wine "$probe" nibblers.scr 2>/dev/null | sed 's/[a-z]*=//g')
  printf '%6s %10s %6s %8s %8s\n' "$now" "$rss" "${gdi:-?}" "${windows:-?}" "${handles:-?}"
  [ "$now" -ge "$seconds" ] && break
  sleep $((10 - ($(date +%s) - start) % 10))
done
[ -n "${NIBBLERS_SOAK_SHOT:-}" ] && import -window root "$NIBBLERS_SOAK_SHOT"
kill "$saver" 2>/dev/null
wait "$launcher" 2>/dev/null
saver=
