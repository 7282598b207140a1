#!/usr/bin/env bash
# The Wayland saver on the real desktops' compositors: headless KWin and GNOME Shell, shared with
# the other cases of each desktop (tests/e2e/desktops.sh and desktops_e2e.sh start them).
#   saver_e2e.sh kwin|gnome CASE
# Environment (set by tests/e2e/desktops_saver.cmake): NIBBLERS_BIN, NIBBLERS_BUILD_DIR,
# NIBBLERS_E2E_WORK (this test's folder), NIBBLERS_E2E_SHARED (the shared compositors' folder).
set -uo pipefail

desktop=${1:?usage: saver_e2e.sh kwin|gnome CASE}
case_name=${2:?usage: saver_e2e.sh kwin|gnome CASE}
bin=${NIBBLERS_BIN:?}
build=${NIBBLERS_BUILD_DIR:?}
work=${NIBBLERS_E2E_WORK:?}
shared=${NIBBLERS_E2E_SHARED:?}/$desktop

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/../lib.sh"
# shellcheck source=tests/e2e/desktops.sh
source "$here/../desktops.sh"

need_built linux "$bin"
need convert compare identify gdbus find
trap e2e_cleanup EXIT

saver_env=()  # variables of the saver's own (env NAME=VALUE...), beside the desktop's

# start_saver PROGRAM ARGS...: the saver in the background ($saver_pid), in the desktop's home,
# once its cover's two buffers are mapped; $cover_ms is how long that took.
start_saver() {
  local i t0
  t0=$(date +%s%N)
  env HOME="$desktop_dir/home" XDG_CONFIG_HOME="$desktop_dir/home/.config" ${saver_env[@]+"${saver_env[@]}"} \
    "$@" >saver.log 2>&1 &
  saver_pid=$!
  started_pids+=("$saver_pid")
  for ((i = 0; i < 300; i++)); do
    [ "$(grep -c 'memfd:nibblers' "/proc/$saver_pid/maps" 2>/dev/null)" -ge 2 ] && break
    running "$saver_pid" || fail "the saver ended at start: $(cat saver.log)"
    sleep 0.05
  done
  [ "$i" -lt 300 ] || fail "the saver did not cover the screen within 15 s ($(cat saver.log))"
  cover_ms=$((($(date +%s%N) - t0) / 1000000))
}

# expect_end WHAT: the saver ends with exit code 0 within 2 s of WHAT.
expect_end() {
  wait_pid_exit "$saver_pid" 2 || fail "the saver still runs 2 s after $1 ($(cat saver.log))"
  [ "$exit_code" -eq 0 ] || fail "the saver ended with exit code $exit_code after $1 ($(cat saver.log))"
  say "ended after $1"
}

# new_pictures: picture files made in the desktop's home since the case began (the marker).
new_pictures() {
  find "$desktop_dir/home" -newer "$work/marker" -type f \( -name '*.png' -o -name '*.jpg' \) 2>/dev/null
}

# same_below_top_bar A B: how many pixels differ below GNOME's top bar (its clock moves on).
same_below_top_bar() {
  local size
  size=$(identify -format '%wx%h' "$1")
  convert "$1" -crop "${size%x*}x$((${size#*x} - 40))+0+40" +repage a.png
  convert "$2" -crop "${size%x*}x$((${size#*x} - 40))+0+40" +repage b.png
  differing_pixels a.png b.png
}

permission() {
  gdbus call --session -d org.freedesktop.impl.portal.PermissionStore -o /org/freedesktop/impl/portal/PermissionStore \
    -m "org.freedesktop.impl.portal.PermissionStore.$1" "${@:2}" >/dev/null 2>&1
}

gnome_setting() {
  desktop_run "$desktop_dir" sh -c "gsettings $*" >>gsettings.log 2>&1
  wait $! || fail "gsettings $* failed: $(cat gsettings.log)"
}

# The installed saver on KWin: the package's nibblers.desktop lets KWin's ScreenShot2 photograph
# for it, so the first frame is the desktop itself, with no file written and no pointer arrow;
# a key through KWin's fake input ends it; and it eats.
kwin_photographs_through_screenshot2_and_eats() {
  install_build "$build"
  local program="$install_prefix/libexec/xscreensaver/nibblers"
  cp "$install_prefix/share/applications/nibblers.desktop" "$desktop_dir/home/.local/share/applications/"
  cleanup_steps+=("rm -f '$desktop_dir/home/.local/share/applications/nibblers.desktop'")
  touch "$work/marker"
  sleep 1  # KWin finds the new application file by its folder's time
  start_saver "$program" --eat-colour '#ff00ff' --interval 60000
  desktop_photograph first.png
  local differ
  differ=$(differing_pixels "$desktop_dir/desktop-shown.png" first.png)
  say "covered after $cover_ms ms; $differ pixels differ from the desktop; the saver said: $(tr '\n' ' ' <saver.log)"
  grep -q "photograph comes from KWin's ScreenShot2" saver.log || fail "the photograph did not come from KWin"
  [ "$differ" = 0 ] || fail "the first frame is not the desktop (see $work/first.png)"
  desktop_input "key 30"
  expect_end "a key through KWin's fake input"
  start_saver "$program" --eat-colour '#ff00ff' --count 30 --hunger 100 --interval 20
  sleep 3
  desktop_photograph eaten.png
  local eaten
  eaten=$(count_color eaten.png '#ff00ff')
  say "$eaten pixels eaten after 3 s"
  [ "$eaten" -gt 500 ] || fail "the desktop is not eaten (see $work/eaten.png)"
  kill -TERM "$saver_pid"
  wait_pid_exit "$saver_pid" 2 || fail "the saver did not end on SIGTERM"
  [ -z "$(new_pictures)" ] || fail "the saver left pictures behind: $(new_pictures)"
}

# With the permission kept (as GNOME keeps it once the user allowed it), the portal's photograph
# is the desktop, and the file GNOME wrote for it is gone; a key through RemoteDesktop ends it.
gnome_photographs_with_the_permission_and_leaves_no_file() {
  permission SetPermission screenshot true screenshot '' "['yes']" || fail "the permission store took no permission"
  cleanup_steps+=("permission DeletePermission screenshot screenshot ''")
  desktop_photograph before.png
  touch "$work/marker"
  start_saver "$bin" --eat-colour '#ff00ff' --interval 60000
  desktop_photograph first.png
  local differ
  differ=$(same_below_top_bar before.png first.png)
  say "covered after $cover_ms ms; $differ pixels below the top bar differ from the desktop"
  say "the saver said: $(tr '\n' ' ' <saver.log)"
  [ "$differ" = 0 ] || fail "the first frame is not the desktop (see $work/first.png)"
  grep -q 'Screenshot.png was read and removed' saver.log || fail "the saver did not remove the portal's file"
  [ -z "$(new_pictures)" ] || fail "a picture is left in the home folder: $(new_pictures)"
  desktop_input "key 30"
  expect_end "a key through RemoteDesktop"
}

# Without the permission the saver never asks (GNOME would show a dialog nobody can answer under
# it): it starts at once from the colour it eats to, here GNOME's own background colour, and says
# why; no dialog stands. Mutter tells a new window where the pointer is only once it moves: after
# that first movement, five more leave the saver running and the sixth ends it.
gnome_starts_from_its_color_without_the_permission() {
  permission DeletePermission screenshot screenshot ''
  gnome_setting set org.gnome.desktop.background primary-color "'#2a5599'"
  cleanup_steps+=("desktop_run '$desktop_dir' gsettings reset org.gnome.desktop.background primary-color >/dev/null 2>&1; wait \$!")
  touch "$work/marker"
  desktop_input "move 1 1"
  start_saver "$bin" --eat-colour desktop --interval 60000
  # Its buffers exist before GNOME Shell shows them; on a loaded machine that takes a moment.
  local total colored tries
  for ((tries = 0; tries < 10; tries++)); do
    desktop_photograph first.png
    total=$(identify -format '%[fx:w*h]' first.png)
    colored=$(count_color first.png '#2a5599')
    [ "$colored" = "$total" ] && break
    sleep 0.2
  done
  say "covered after $cover_ms ms; $colored of $total pixels GNOME's colour #2a5599"
  say "the saver said: $(tr '\n' ' ' <saver.log)"
  [ "$colored" = "$total" ] || fail "the saver does not start from GNOME's colour (see $work/first.png)"
  [ "$cover_ms" -lt 3000 ] || fail "the saver took $cover_ms ms to cover the screen"
  grep -q 'nibblers --allow-screenshots' saver.log || fail "the saver did not say why, with the command that asks"
  local move
  for move in 0 1 2 3 4 5; do desktop_input "move 3 2"; done
  sleep 0.3
  running "$saver_pid" || fail "the saver ended before the sixth movement ($(cat saver.log))"
  desktop_input "move 3 2"
  expect_end "the sixth movement through RemoteDesktop"
  [ -z "$(new_pictures)" ] || fail "a photograph was taken: $(new_pictures)"
  desktop_photograph after.png
  local differ
  differ=$(same_below_top_bar "$desktop_dir/desktop-shown.png" after.png)
  say "afterwards $differ pixels below the top bar differ from the desktop"
  [ "$differ" -lt 2000 ] || fail "something stands on the desktop after the saver (see $work/after.png)"
}

# `nibblers --allow-screenshots` asks through GNOME's own dialog, with the user at the screen;
# Allow (Tab, then Enter) is kept in the permission store, and the photograph taken to ask is
# removed.
gnome_allows_screenshots_when_asked() {
  permission DeletePermission screenshot screenshot ''
  cleanup_steps+=("permission DeletePermission screenshot screenshot ''")
  touch "$work/marker"
  env HOME="$desktop_dir/home" "$bin" --allow-screenshots >allow.log 2>&1 &
  local asking=$! i
  started_pids+=("$asking")
  for ((i = 0; i < 50; i++)); do
    desktop_photograph dialog.png
    [ "$(same_below_top_bar "$desktop_dir/desktop-shown.png" dialog.png)" -gt 10000 ] && break
    sleep 0.2
  done
  [ "$i" -lt 50 ] || fail "GNOME showed no question (see $work/dialog.png)"
  desktop_input "key 15"
  desktop_input "key 28"
  wait_pid_exit "$asking" 10 || fail "nibblers --allow-screenshots still waits after Allow"
  say "exit code $exit_code: $(cat allow.log)"
  [ "$exit_code" = 0 ] || fail "nibblers --allow-screenshots ended with exit code $exit_code"
  gdbus call --session -d org.freedesktop.impl.portal.PermissionStore -o /org/freedesktop/impl/portal/PermissionStore \
    -m org.freedesktop.impl.portal.PermissionStore.Lookup screenshot screenshot | grep -q "'': \['yes'\]" ||
    fail "the permission store does not keep the answer"
  [ -z "$(new_pictures)" ] || fail "a picture is left in the home folder: $(new_pictures)"
}

# GNOME has no overlay layer: the cover is a full-screen window, and a window that comes over it
# takes the keyboard. The saver ends then, rather than run on where keys no longer reach it.
gnome_ends_when_another_window_takes_the_keyboard() {
  need weston-simple-shm
  start_saver "$bin" --eat-colour '#ff00ff' --interval 60000
  sleep 0.3
  weston-simple-shm >window.log 2>&1 &
  started_pids+=("$!")
  expect_end "another window came"
  say "the saver said: $(tail -n 1 saver.log)"
  grep -q 'another window' saver.log || fail "the saver did not say why it ended"
}

case "$desktop:$case_name" in
  kwin:photographs_through_screenshot2_and_eats | gnome:photographs_with_the_permission_and_leaves_no_file | \
    gnome:starts_from_its_color_without_the_permission | gnome:ends_when_another_window_takes_the_keyboard | \
    gnome:allows_screenshots_when_asked)
    enter_work
    export NIBBLERS_CONFIG="$work/nibblersConfig.cfg"
    use_desktop "$shared"
    "${desktop}_$case_name"
    ;;
  *) fail "no such case" ;;
esac
say passed
