#!/usr/bin/env bash
# Whole-program tests on the real desktops' compositors: headless KWin and GNOME Shell
# (tests/e2e/desktops.sh).
#   desktops_e2e.sh kwin|gnome start-shared | stop-shared | CASE
# The cases of one desktop share one compositor, started and stopped by the first two commands
# as a CTest fixture. Environment (set by tests/e2e/desktops.cmake): NIBBLERS_BIN,
# NIBBLERS_E2E_KWIN_INPUT, NIBBLERS_E2E_WORK (this test's folder), NIBBLERS_E2E_SHARED (the
# shared compositors' folder).
set -uo pipefail

desktop=${1:?usage: desktops_e2e.sh kwin|gnome start-shared|stop-shared|CASE}
case_name=${2:?usage: desktops_e2e.sh kwin|gnome start-shared|stop-shared|CASE}
bin=${NIBBLERS_BIN:?}
work=${NIBBLERS_E2E_WORK:?}
shared=${NIBBLERS_E2E_SHARED:?}/$desktop

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/../lib.sh"
# shellcheck source=tests/e2e/desktops.sh
source "$here/../desktops.sh"

need_built linux "$bin"
need convert compare identify
trap e2e_cleanup EXIT

saver_env=()  # variables of the saver's own (env NAME=VALUE...), beside the desktop's

# start_saver ARGS...: nibblers in the background ($saver_pid), once its cover's two buffers are
# mapped.
start_saver() {
  local i
  env ${saver_env[@]+"${saver_env[@]}"} "$bin" "$@" >saver.log 2>&1 &
  saver_pid=$!
  started_pids+=("$saver_pid")
  for ((i = 0; i < 200; i++)); do
    [ "$(grep -c 'memfd:nibblers' "/proc/$saver_pid/maps" 2>/dev/null)" -ge 2 ] && return 0
    running "$saver_pid" || fail "the saver ended at start: $(cat saver.log)"
    sleep 0.05
  done
  fail "the saver did not cover the screen within 10 s ($(cat saver.log))"
}

# expect_end WHAT: the saver ends with exit code 0 within 2 s of WHAT.
expect_end() {
  wait_pid_exit "$saver_pid" 2 || fail "the saver still runs 2 s after $1"
  [ "$exit_code" -eq 0 ] || fail "the saver ended with exit code $exit_code after $1 ($(cat saver.log))"
  say "ended after $1"
}

# wait_covered COLOUR: until the screen shows that colour (10 s at most), as photographed, all but
# a nibbler's worth of it.
wait_covered() {
  local i count total
  total=$(identify -format '%[fx:w*h]' "$desktop_dir/desktop.png")
  for ((i = 0; i < 50; i++)); do
    desktop_photograph covered.png
    count=$(count_color covered.png "$1")
    [ $((count * 100)) -ge $((total * 99)) ] && return 0
    sleep 0.2
  done
  fail "the saver covers $count of $total pixels with $1 (see $work/covered.png)"
}

# The saver covers the whole screen, the desktop's own parts (a top bar) too, and a key ends it.
# Its photograph is not what this case looks at: it gets no session bus and starts from the
# colour it eats to, which it then shows everywhere (no nibbler moves in a minute's interval).
saver_covers_the_screen() {
  saver_env=(DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent)
  start_saver --eat-colour '#ff00ff' --interval 60000 --count 1
  wait_covered '#ff00ff'
  say "the saver covers the whole screen: $(tr '\n' ' ' <saver.log)"
  desktop_input "key 1"
  expect_end "a key"
  wait_desktop_shown
}

case "$desktop:$case_name" in
  kwin:start-shared) start_kwin "$shared" ;;
  gnome:start-shared) start_gnome "$shared" ;;
  *:stop-shared) stop_desktop "$shared" ;;
  *:saver_covers_the_screen)
    enter_work
    export NIBBLERS_CONFIG="$work/nibblersConfig.cfg"
    use_desktop "$shared"
    "$case_name"
    ;;
  *) fail "no such case" ;;
esac
say passed
