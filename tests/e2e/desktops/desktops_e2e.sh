#!/usr/bin/env bash
# Whole-program tests on the real desktops' compositors: headless KWin and GNOME Shell
# (tests/e2e/desktops.sh).
#   desktops_e2e.sh kwin|gnome|sway start-shared | stop-shared | CASE
# The cases of one desktop share one compositor, started and stopped by the first two commands
# as a CTest fixture. Environment (set by tests/e2e/desktops.cmake): NIBBLERS_BIN,
# NIBBLERS_E2E_KWIN_INPUT, NIBBLERS_STARTER, NIBBLERS_E2E_IDLE_INHIBITOR, NIBBLERS_E2E_WORK (this test's folder), NIBBLERS_E2E_SHARED (the
# shared compositors' folder).
set -uo pipefail

desktop=${1:?usage: desktops_e2e.sh kwin|gnome|sway start-shared|stop-shared|CASE}
case_name=${2:?usage: desktops_e2e.sh kwin|gnome|sway start-shared|stop-shared|CASE}
bin=${NIBBLERS_BIN:?}
work=${NIBBLERS_E2E_WORK:?}
shared=${NIBBLERS_E2E_SHARED:?}/$desktop

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/../lib.sh"
# shellcheck source=tests/e2e/desktops.sh
source "$here/../desktops.sh"

starter=${NIBBLERS_STARTER:?}
inhibitor_helper=${NIBBLERS_E2E_IDLE_INHIBITOR:?}
locker_helper=${NIBBLERS_E2E_SESSION_LOCKER:?}
need_built linux "$bin" "$starter" "$inhibitor_helper"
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

# The saver the starter starts in these cases: the real one, without a session bus (so it starts
# at once from its colour, never before a portal's question), its process id in saver.pid.
write_saver_wrapper() {
  cat >saver.sh <<EOF
#!/bin/sh
echo \$\$ >'$work/saver.pid'
exec env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent '$bin' --eat-colour '#ff00ff' ${saver_args:---interval 60000 --count 1}
EOF
  chmod +x saver.sh
}

# user_activity: a small pointer movement, so that the session's idle time counts from now (GNOME
# reports a watch at once when the session has been idle longer already).
user_activity() {
  case $desktop in
  kwin | gnome) desktop_input "move 1 0" ;;
  x11) xdotool mousemove_relative 1 0 ;;
  esac
}

# start_starter ARGS...: nibblers-starter in the background ($starter_pid), its log starter.log,
# once it says what it watches; the idle time counts from its start.
start_starter() {
  local i
  write_saver_wrapper
  user_activity
  XDG_CONFIG_HOME="$work/config" "$starter" --saver "$work/saver.sh" "$@" >starter.log 2>&1 &
  starter_pid=$!
  started_pids+=("$starter_pid")
  for ((i = 0; i < 100; i++)); do
    grep -q 'watches the idle time' starter.log && return 0
    running "$starter_pid" || fail "the starter ended: $(cat starter.log)"
    sleep 0.05
  done
  fail "the starter did not start watching within 5 s: $(cat starter.log)"
}

# wait_started SECONDS: until the starter has started a saver ($saver_pid) that covers the screen
# (on sway it photographs the desktop and starts from that, elsewhere from its colour).
wait_started() {
  local i
  for ((i = 0; i < $1 * 20; i++)); do
    [ -s saver.pid ] && break
    sleep 0.05
  done
  [ -s saver.pid ] || fail "the starter started no saver within $1 s: $(cat starter.log)"
  saver_pid=$(cat saver.pid)
  rm -f saver.pid
  if [ "$desktop" = x11 ]; then
    sleep 0.5
    running "$saver_pid" || fail "the saver ended at start"
    return 0
  fi
  if [ "$desktop" = sway ]; then
    for ((i = 0; i < 200; i++)); do
      [ "$(grep -c 'memfd:nibblers' "/proc/$saver_pid/maps" 2>/dev/null)" -ge 2 ] && return 0
      sleep 0.05
    done
    fail "the saver did not cover the screen within 10 s"
  fi
  wait_covered '#ff00ff'
}

stop_starter() {
  kill -TERM "$starter_pid"
  wait_pid_exit "$starter_pid" 5 || fail "the starter still runs 5 s after SIGTERM"
  [ "$exit_code" -eq 0 ] || fail "the starter ended with exit code $exit_code ($(cat starter.log))"
  say "the starter said: $(tr '\n' '|' <starter.log)"
}

# The starter starts the saver after the idle time; a key ends it, the starter sees it end and,
# after the idle time again, starts it again; SIGTERM ends the starter and its saver.
starter_starts_the_saver_after_idle() {
  local source=$1 t0 i
  t0=$(date +%s%N)
  start_starter --idle-seconds 2
  grep -q "through $source" starter.log || fail "the starter does not watch through $source: $(cat starter.log)"
  wait_started 10
  say "the saver started $((($(date +%s%N) - t0) / 1000000)) ms after the starter, idle time 2 s"
  desktop_input "key 1"
  for ((i = 0; i < 100; i++)); do
    grep -q 'the saver ended' starter.log && break
    sleep 0.05
  done
  grep -q 'the saver ended' starter.log || fail "the starter did not see the saver end: $(cat starter.log)"
  running "$saver_pid" && fail "the saver still runs after a key"
  wait_started 10
  say "idle again: the starter started the saver again"
  stop_starter
  for ((i = 0; i < 40; i++)); do running "$saver_pid" || break; sleep 0.05; done
  running "$saver_pid" && fail "the saver still runs after the starter ended"
  wait_desktop_shown
}

# An inhibitor holds the saver back while it is held; once it goes, the saver starts (within the
# idle time: GNOME counts it from the last input, the others from the moment it went). The
# arguments are a command that holds one until its input ends, started first (a holder of
# org.freedesktop.ScreenSaver waits for the starter to own it), then the starter.
starter_waits_while_held() {
  local i holder t0
  mkfifo hold
  "$@" <hold >holder.out 2>holder.err &
  holder=$!
  started_pids+=("$holder")
  exec 7>hold
  start_starter --idle-seconds 3
  for ((i = 0; i < 200; i++)); do
    [ -s holder.out ] && break
    sleep 0.05
  done
  [ -s holder.out ] || fail "the inhibitor did not start: $(cat holder.err)"
  say "the inhibitor: $(cat holder.out)"
  sleep 5
  [ -s saver.pid ] && fail "the saver started while an inhibitor was held: $(cat starter.log)"
  say "no saver after 5 s while the inhibitor is held, idle time 3 s"
  t0=$(date +%s%N)
  exec 7>&-
  kill "$holder" 2>/dev/null
  wait_started 10
  say "the saver started $((($(date +%s%N) - t0) / 1000000)) ms after the inhibitor went"
  stop_starter
  wait_desktop_shown
}

starter_waits_while_an_idle_inhibitor_is_held() {
  starter_waits_while_held "$inhibitor_helper"
}

# Where nobody owns org.freedesktop.ScreenSaver (GNOME without gnome-session), the starter owns it
# and honours a browser's Inhibit until the caller leaves the bus.
starter_honours_screensaver_inhibit() {
  starter_waits_while_held "$desktop_python" "$desktop_tool" screensaver-inhibit
  grep -q 'answers org.freedesktop.ScreenSaver' starter.log || fail "the starter did not own org.freedesktop.ScreenSaver"
}

# sway with "Lock the screen when Nibblers ends" and a locker (ours, standing in for swaylock,
# which asks for a password): the key that ends the saver locks the session, and no photograph
# from the key to the lock shows the bare desktop (the starter's black curtain lies beneath the
# saver until the lock is up). A session locked past the idle time gets no
# saver; after one unlock the desktop shows, and one saver comes after the idle time.
starter_locks_and_starts_no_saver_under_the_lock() {
  local i shot bare=0 shots=0 black=0 lock_shown=0
  mkdir -p config/nibblers shots
  mkfifo unlock
  exec 8<>unlock  # kept open: the locker reads until it is told
  # A locker slow to come (0.6 s), as a real one may be: what shows meanwhile is the point.
  cat >locker.sh <<EOF
#!/bin/sh
sleep 0.6
exec '$locker_helper' <'$work/unlock' >>'$work/locker.out' 2>>'$work/locker.err'
EOF
  chmod +x locker.sh
  printf 'lock-when-ended=true\nlock-command=%s\n' "$work/locker.sh" >config/nibblers/starter.conf
  # Eaten fast, so that what the saver shows is never the bare desktop.
  saver_args="--count 30 --hunger 100 --interval 20"
  start_starter --idle-seconds 2
  wait_started 10
  sleep 2.5  # the curtain goes beneath the saver 2 s after it started
  desktop_input "key 1"
  for ((i = 0; i < 60; i++)); do
    shot=shots/$i.png
    grim "$shot" 2>/dev/null || continue
    shots=$((shots + 1))
    [ "$(differing_pixels "$desktop_dir/desktop-shown.png" "$shot")" -lt 1000 ] && bare=$((bare + 1))
    [ "$(count_color "$shot" '#000000')" = "$(identify -format '%[fx:w*h]' "$shot")" ] && black=$((black + 1))
    if [ "$(count_color "$shot" '#204080')" = "$(identify -format '%[fx:w*h]' "$shot")" ]; then
      lock_shown=1
      break
    fi
  done
  say "$shots photographs from the key to the lock: $bare show the bare desktop, $black the black curtain"
  [ "$lock_shown" = 1 ] || fail "the session was not locked after the key: $(cat starter.log)"
  [ "$bare" = 0 ] || fail "the bare desktop showed between the saver and the lock (see $work/shots)"
  running "$saver_pid" && fail "the saver still runs under the lock"
  sleep 5
  [ -s saver.pid ] && fail "a saver started under the lock: $(cat starter.log)"
  grep -q 'idle, but the session is locked' starter.log || fail "the starter did not see the lock: $(cat starter.log)"
  say "locked for 5 s with an idle time of 2 s: no saver"
  desktop_input "key 1"  # the user types at the lock
  echo unlock >&8
  for ((i = 0; i < 100; i++)); do
    grep -q unlocked starter.log && break
    sleep 0.05
  done
  grep -q unlocked starter.log || fail "the starter did not see the unlock: $(cat starter.log)"
  sleep 1
  [ -s saver.pid ] && fail "a saver came at once after the unlock: $(cat starter.log)"
  wait_desktop_shown
  say "one unlock shows the desktop, no saver waits behind it"
  wait_started 10
  say "idle again: one saver"
  stop_starter
}

# X11 (the test run's Xvfb, no window manager): a private session bus, so that the starter's name
# and inhibitors are the test's own.
start_x11_bus() {
  local i
  need xdotool gdbus
  [ -n "${DISPLAY:-}" ] || fail "no X display (scripts/with-display.sh gives one)"
  # What the bus starts on demand (the portals' permission store) keeps its files in the case's
  # own home.
  mkdir -p "$work/home"
  HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" \
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" >bus.log 2>&1 &
  started_pids+=($!)
  for ((i = 0; i < 100; i++)); do
    [ -S "$work/bus" ] && break
    sleep 0.05
  done
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
  unset WAYLAND_DISPLAY
  desktop_kind=x11
}

# bus_starter_pid: the process id of the starter that owns its name on the case's bus (one the
# settings program started), which the bus knows.
bus_starter_pid() {
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.GetConnectionUnixProcessID io.github.nibblers_saver.Starter 2>/dev/null |
    tr -dc '0-9 ' | awk '{print $2}'
}

starter_runs() {
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner \
    io.github.nibblers_saver.Starter 2>/dev/null | grep -q true
}

# On X11 without a screen-saver daemon the starter watches MIT-SCREEN-SAVER: it starts the saver
# after the idle time, and again after a key and the idle time again.
x11_starter_starts_the_saver_after_idle() {
  local i
  start_x11_bus
  start_starter --idle-seconds 2
  grep -q "through MIT-SCREEN-SAVER" starter.log || fail "the starter does not watch MIT-SCREEN-SAVER: $(cat starter.log)"
  wait_started 10
  [ -n "$(find_window '^Nibblers!$' 10)" ] || fail "the saver shows no window"
  say "the saver started after 2 s idle"
  xdotool key Escape
  for ((i = 0; i < 100; i++)); do
    grep -q 'the saver ended' starter.log && break
    sleep 0.05
  done
  grep -q 'the saver ended' starter.log || fail "the starter did not see the saver end: $(cat starter.log)"
  wait_started 10
  say "idle again: the starter started the saver again"
  stop_starter
}

# nibblers-settings turns the starter on ("Start by itself...", "Start Nibblers after 3 minutes",
# Ok): the settings file and the autostart entry are written and a starter runs at once; turned off,
# the entry goes and the starter ends. Under GNOME, turning it on asks first whether applications
# may take screenshots without asking; Yes stores that in the portals' permission store.
x11_settings_turn_the_starter_on_and_off() {
  local settings i entry
  start_x11_bus
  settings=$(dirname "$starter")/nibblers-settings
  need_built linux "$settings"
  entry="$work/config/autostart/nibblers-starter.desktop"
  for turn in on off; do
    XDG_CONFIG_HOME="$work/config" XDG_CURRENT_DESKTOP=GNOME "$settings" >settings.log 2>&1 &
    local settings_pid=$!
    started_pids+=("$settings_pid")
    [ -n "$(find_window '^Nibblers! Settings$' 20)" ] || fail "the settings dialog did not open: $(cat settings.log)"
    xdotool key alt+y
    [ -n "$(find_window '^Nibblers! Start by itself$' 10)" ] || fail "\"Start by itself...\" opened no dialog"
    xdotool key alt+s  # the check box, ticked or unticked
    if [ "$turn" = on ]; then
      xdotool key Tab ctrl+a && xdotool type 3
    fi
    xdotool key Return
    if [ "$turn" = on ]; then
      [ -n "$(find_window '^Screenshots on GNOME$' 10)" ] || fail "turning it on under GNOME asked nothing"
      xdotool key alt+y
    fi
    for ((i = 0; i < 100; i++)); do
      if [ "$turn" = on ]; then starter_runs && [ -e "$entry" ] && break; else ! starter_runs && [ ! -e "$entry" ] && break; fi
      sleep 0.05
    done
    xdotool key Escape
    wait_pid_exit "$settings_pid" 10 || fail "the settings program did not close"
    if [ "$turn" = on ]; then
      starter_runs || fail "no starter runs after it was turned on"
      started_pids+=("$(bus_starter_pid)")  # ended at exit, whatever happens next
      grep -qx 'idle-minutes=3' "$work/config/nibblers/starter.conf" || fail "the minutes were not stored: $(cat "$work/config/nibblers/starter.conf")"
      grep -qx "Exec=\"$starter\"" "$entry" || fail "the autostart entry does not start $starter: $(cat "$entry")"
      gdbus call --session -d org.freedesktop.impl.portal.PermissionStore \
        -o /org/freedesktop/impl/portal/PermissionStore -m org.freedesktop.impl.portal.PermissionStore.GetPermission \
        screenshot screenshot '' >permission.txt 2>&1
      grep -q "'yes'" permission.txt || fail "the screenshot permission was not stored: $(cat permission.txt)"
      say "on: $(tr '\n' ' ' <"$work/config/nibblers/starter.conf"); the entry starts $starter; a starter runs; screenshots allowed: $(cat permission.txt)"
    else
      starter_runs && fail "the starter still runs after it was turned off"
      [ -e "$entry" ] && fail "the autostart entry is still there"
      say "off: the entry is gone and the starter ended"
    fi
  done
}

# Where XScreenSaver runs (it starts savers itself), the starter says so and ends with exit code 0,
# and starts nothing. XScreenSaver refuses to run as root: it runs as a user of the test's own on
# an X server of its own that any user may use.
x11_starter_stays_out_of_the_way_of_xscreensaver() {
  local i pid
  need xscreensaver xscreensaver-command
  make_test_user nibblers-e2e-idle
  start_x_server Xvfb -ac -screen 0 640x480x24
  start_xscreensaver
  as_test_user xscreensaver-command -time >/dev/null 2>&1 || fail "XScreenSaver did not start: $(cat xscreensaver.log)"
  start_x11_bus
  write_saver_wrapper
  XDG_CONFIG_HOME="$work/config" "$starter" --idle-seconds 1 --saver "$work/saver.sh" >starter.log 2>&1 &
  pid=$!
  started_pids+=("$pid")
  wait_pid_exit "$pid" 5 || fail "the starter still runs beside XScreenSaver: $(cat starter.log)"
  say "the starter said: $(tr '\n' ' ' <starter.log)"
  [ "$exit_code" = 0 ] || fail "the starter ended with exit code $exit_code"
  grep -q 'XScreenSaver runs and starts savers itself' starter.log || fail "the starter did not say why it ended"
  [ -e saver.pid ] && fail "the starter started a saver beside XScreenSaver"
  return 0
}

# gnome-session's inhibitors of idleness (IsInhibited with its flag 8), as a player or a
# presentation takes one, hold the saver back; a session manager of the test's stands in for
# gnome-session, which the headless shell runs without.
starter_honours_gnome_session_inhibitors() {
  starter_waits_while_held "$desktop_python" "$desktop_tool" session-inhibit
}

case "$desktop:$case_name" in
  kwin:start-shared) start_kwin "$shared" ;;
  gnome:start-shared) start_gnome "$shared" ;;
  sway:start-shared) start_sway "$shared" ;;
  *:stop-shared) stop_desktop "$shared" ;;
  x11:starter_starts_the_saver_after_idle | x11:settings_turn_the_starter_on_and_off | \
    x11:starter_stays_out_of_the_way_of_xscreensaver)
    enter_work
    export NIBBLERS_CONFIG="$work/nibblersConfig.cfg"
    "x11_$case_name"
    ;;
  kwin:starter_starts_the_saver_after_idle | gnome:starter_starts_the_saver_after_idle | \
    *:saver_covers_the_screen | kwin:starter_waits_while_an_idle_inhibitor_is_held | \
    gnome:starter_honours_screensaver_inhibit | gnome:starter_honours_gnome_session_inhibitors | \
    sway:starter_locks_and_starts_no_saver_under_the_lock)
    enter_work
    export NIBBLERS_CONFIG="$work/nibblersConfig.cfg"
    use_desktop "$shared"
    case "$desktop:$case_name" in
      kwin:starter_starts_the_saver_after_idle) "$case_name" ext_idle_notifier_v1 ;;
      gnome:starter_starts_the_saver_after_idle) "$case_name" org.gnome.Mutter.IdleMonitor ;;
      *) "$case_name" ;;
    esac
    ;;
  *) fail "no such case" ;;
esac
say passed
