# Headless KDE Plasma and GNOME compositors for the whole-program tests: sourced after lib.sh.
#
#   start_kwin DIR [WxH]    KWin (kwin_wayland --virtual) on a session bus of its own
#   start_gnome DIR [WxH]   GNOME Shell (--headless --virtual-monitor) on session and system buses
#                           of its own, out of the overview
#   start_sway DIR [WxH]    sway (wlroots' headless back-end) on a session bus of its own
#   use_desktop DIR         the running desktop's WAYLAND_DISPLAY, DBUS_SESSION_BUS_ADDRESS,
#                           XDG_CURRENT_DESKTOP and XDG_SESSION_TYPE, exported; $desktop_kind
#   stop_desktop DIR        ends what start_* started, by process id, and removes its folders
#   desktop_photograph OUT  the whole screen as a PNG (KWin's ScreenShot2; GNOME Shell's
#                           Screenshot; grim on sway), without the pointer
#   desktop_input COMMAND   test input, answered once the compositor took it: key CODE (evdev),
#                           move DX DY, click, wheel N
#   wait_desktop_shown      waits until the desktop shows its picture, kept as DIR/desktop-shown.png
#
# DIR is the desktop's folder: a CTest fixture starts it once and the cases of a script share it
# (each case calls use_desktop). Each desktop shows a picture of ours (DIR/desktop.png) with
# structure down to single pixels. Both run as root or as an ordinary user, with no logind, no
# PipeWire and no system services.

desktop_python=/usr/bin/python3  # Debian's, with python3-gi
desktop_tool="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/desktops/desktop_tool.py"

# draw_desktop_picture FILE WxH: a gradient, shapes, and a band of one-pixel stripes that any
# scaling would blur; no magenta or red, which the saver's tests eat to.
draw_desktop_picture() {
  local file=$1 size=$2 w h
  w=${size%x*}
  h=${size#*x}
  convert -size "$size" gradient:'#304a70-#a8c4dc' \
    -fill '#e0c020' -draw "circle $((w / 3)),$((h / 2)) $((w / 3)),$((h * 7 / 10))" \
    -fill '#30a040' -draw "rectangle $((w * 6 / 10)),$((h / 5)) $((w * 9 / 10)),$((h / 2))" \
    \( -size "$((w / 2))x$((h / 8))" pattern:vertical2 \) -geometry "+$((w / 8))+$((h * 3 / 4))" -composite \
    -depth 8 PNG24:"$file" || fail "cannot draw $file"
  chmod 644 "$file"
}

# desktop_track DIR PID: a process of the desktop's, ended by stop_desktop by its id, while that id
# is still the same process (its start time, which an exec keeps).
desktop_track() { echo "$2 $(process_start "$2")" >>"$1/pids"; }
process_start() { awk '{print $22}' "/proc/$1/stat" 2>/dev/null; }

# desktop_folders DIR: the desktop's home and a runtime folder in /tmp (a socket's path must be
# short), linked as DIR/run.
desktop_folders() {
  local dir=$1
  stop_desktop "$dir"
  rm -rf "$dir"
  mkdir -p "$dir/home/.config" "$dir/home/.local/share/applications" "$dir/home/.cache"
  ln -sfn "$(mktemp -d /tmp/nibblers-desktop.XXXXXX)" "$dir/run"
  chmod 700 "$dir/run/"
  : >"$dir/pids"
}

# desktop_bus DIR NAME: a bus of its own at DIR/run/NAME (dbus-daemon's session configuration:
# services it knows are started on demand, in the desktop's environment, so with its home).
desktop_bus() {
  local dir=$1 socket i
  socket="$(readlink -f "$dir/run")/$2"
  desktop_run "$dir" dbus-daemon --session --nofork --nopidfile --address="unix:path=$socket" >"$dir/$2.log" 2>&1
  desktop_track "$dir" $!
  for ((i = 0; i < 100; i++)); do
    [ -S "$socket" ] && return 0
    sleep 0.05
  done
  fail "dbus-daemon made no bus at $socket: $(cat "$dir/$2.log")"
}

# desktop_environment DIR KIND DESKTOP: what the desktop and its clients are given; kept in
# DIR/env for use_desktop.
desktop_environment() {
  local dir=$1 run
  run=$(readlink -f "$dir/run")
  cat >"$dir/env" <<EOF
desktop_kind=$2
desktop_dir='$dir'
export WAYLAND_DISPLAY='$run/wayland-1'
export DBUS_SESSION_BUS_ADDRESS='unix:path=$run/bus'
export XDG_CURRENT_DESKTOP=$3
export XDG_SESSION_TYPE=wayland
EOF
}

# desktop_run DIR PROGRAM ARGS...: a program of the desktop's own, in its environment (its home,
# runtime folder and buses), in the background; $! is its process id.
desktop_run() {
  local dir=$1 run
  shift
  run=$(readlink -f "$dir/run")
  env -i PATH=/usr/bin:/bin HOME="$dir/home" XDG_RUNTIME_DIR="$run" XDG_CONFIG_HOME="$dir/home/.config" \
    XDG_DATA_HOME="$dir/home/.local/share" XDG_CACHE_HOME="$dir/home/.cache" LANG=C.UTF-8 \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$run/bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$run/system_bus" \
    XDG_CURRENT_DESKTOP="$(. "$dir/env" && echo "$XDG_CURRENT_DESKTOP")" XDG_SESSION_TYPE=wayland \
    WAYLAND_DISPLAY="$run/wayland-1" "$@" <&0 &  # the caller's input, not /dev/null
}

# wait_compositor DIR PID NAME: until its Wayland socket is there (20 s at most).
wait_compositor() {
  local i
  for ((i = 0; i < 400; i++)); do
    [ -S "$1/run/wayland-1" ] && return 0
    running "$2" || fail "$3 did not start: $(tail -n 5 "$1/$3.log")"
    sleep 0.05
  done
  fail "$3 made no Wayland socket within 20 s: $(tail -n 5 "$1/$3.log")"
}

# desktop_application DIR NAME EXEC KEY=VALUE...: a .desktop file in the desktop's data folder,
# as KWin reads to allow its restricted interfaces to the program EXEC names.
desktop_application() {
  local dir=$1 name=$2 exec=$3 line
  shift 3
  {
    echo "[Desktop Entry]"
    echo "Type=Application"
    echo "Name=$name"
    echo "Exec=$exec"
    echo "NoDisplay=true"
    for line in "$@"; do echo "$line"; done
  } >"$dir/home/.local/share/applications/$name.desktop"
}

# start_input DIR PROGRAM ARGS...: the desktop's test input, fed commands through DIR/input.in.
start_input() {
  local dir=$1 i
  shift
  rm -f "$dir/input.in"
  mkfifo "$dir/input.in"
  # Opened for reading and writing: the helper never sees the end of its input.
  desktop_run "$dir" "$@" <>"$dir/input.in" >"$dir/input.out" 2>"$dir/input.err"
  desktop_track "$dir" $!
  for ((i = 0; i < 200; i++)); do
    [ -s "$dir/input.out" ] && return 0
    sleep 0.05
  done
  fail "the test input did not start: $(cat "$dir/input.err")"
}

start_kwin() {
  local dir=$1 size=${2:-1280x720} i
  need dbus-daemon gdbus swaybg convert compare
  [ -x /usr/bin/kwin_wayland ] || fail "missing kwin_wayland (scripts/setup.sh installs kwin-wayland)"
  [ -x "${NIBBLERS_E2E_KWIN_INPUT:-}" ] || fail "missing the KWin input helper (NIBBLERS_E2E_KWIN_INPUT)"
  desktop_folders "$dir"
  desktop_environment "$dir" kwin KDE
  # /usr/bin/kwin_wayland carries file capabilities, with which it refuses to start here; a copy
  # has none. A copy of Python too: KWin allows its screenshots to a program by the .desktop file
  # whose Exec is that program, and Python's own (python3.11.desktop) would be found first.
  cp /usr/bin/kwin_wayland "$dir/kwin_wayland"
  cp "$(readlink -f "$desktop_python")" "$dir/e2e-python"
  desktop_application "$dir" nibblers-e2e-photograph "$dir/e2e-python" \
    X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2
  desktop_application "$dir" nibblers-e2e-kwin-input "$(readlink -f "$NIBBLERS_E2E_KWIN_INPUT")" \
    X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
  printf '[Daemon]\nAutolock=false\nLockOnResume=false\n' >"$dir/home/.config/kscreenlockerrc"
  desktop_bus "$dir" bus
  desktop_run "$dir" "$dir/kwin_wayland" --virtual --width "${size%x*}" --height "${size#*x}" \
    --socket wayland-1 --no-global-shortcuts --no-kactivities >"$dir/kwin.log" 2>&1
  desktop_track "$dir" $!
  wait_compositor "$dir" $! kwin
  draw_desktop_picture "$dir/desktop.png" "$size"
  desktop_run "$dir" swaybg -i "$dir/desktop.png" -m stretch >"$dir/swaybg.log" 2>&1
  desktop_track "$dir" $!
  start_input "$dir" "$NIBBLERS_E2E_KWIN_INPUT"
  use_desktop "$dir"
  # The screenshot service comes with KWin's effects, a moment after its socket (and only with
  # OpenGL compositing, drawn here by Mesa's llvmpipe).
  for ((i = 0; i < 100; i++)); do
    gdbus introspect --session -d org.kde.KWin -o /org/kde/KWin/ScreenShot2 2>/dev/null | grep -q CaptureWorkspace && break
    sleep 0.1
  done
  wait_desktop_shown
  say "KWin runs at $size with a desktop picture and test input"
}

start_gnome() {
  local dir=$1 size=${2:-1280x720} i
  need dbus-daemon gsettings gdbus convert compare
  command -v gnome-shell >/dev/null || fail "missing gnome-shell (scripts/setup.sh installs it)"
  desktop_folders "$dir"
  desktop_environment "$dir" gnome GNOME
  desktop_bus "$dir" bus
  # GNOME Shell asks logind, AccountsService and others on the system bus: one of its own, where
  # none of them answers.
  desktop_bus "$dir" system_bus
  draw_desktop_picture "$dir/desktop.png" "$size"
  local setting
  for setting in "org.gnome.desktop.background picture-uri 'file://$dir/desktop.png'" \
    "org.gnome.desktop.background picture-uri-dark 'file://$dir/desktop.png'" \
    "org.gnome.desktop.background picture-options 'stretched'" \
    "org.gnome.desktop.interface enable-animations false" \
    "org.gnome.desktop.notifications show-banners false" \
    "org.gnome.desktop.session idle-delay 'uint32 0'" \
    "org.gnome.desktop.screensaver lock-enabled false"; do
    desktop_run "$dir" sh -c "gsettings set $setting" >>"$dir/gsettings.log" 2>&1
    wait $! || fail "gsettings refused '$setting': $(cat "$dir/gsettings.log")"
  done
  desktop_run "$dir" gnome-shell --headless --wayland --no-x11 --wayland-display wayland-1 \
    --virtual-monitor "$size" >"$dir/gnome-shell.log" 2>&1
  desktop_track "$dir" $!
  wait_compositor "$dir" $! gnome-shell
  use_desktop "$dir"
  for ((i = 0; i < 200; i++)); do
    gdbus call --session -d org.gnome.Mutter.RemoteDesktop -o /org/gnome/Mutter/RemoteDesktop \
      -m org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 && break
    sleep 0.1
  done
  start_input "$dir" "$desktop_python" "$desktop_tool" gnome-input
  # GNOME Shell starts in the overview; Escape leaves it.
  for ((i = 0; i < 20; i++)); do
    gnome_overview_active || break
    desktop_input "key 1"
    sleep 0.2
  done
  gnome_overview_active && fail "GNOME Shell stays in the overview"
  wait_desktop_shown
  say "GNOME Shell runs at $size with a desktop picture and test input"
}

# start_sway DIR [WxH]: a headless sway (wlroots' headless back-end, pixman) with one output
# showing the desktop picture, on a session bus of its own; as root it runs as nobody (sway
# refuses root), whose socket root's clients reach by its path. Input: wtype's virtual keyboard.
start_sway() {
  local dir=$1 size=${2:-1280x720} i
  need dbus-daemon sway swaymsg grim wtype setpriv convert compare
  desktop_folders "$dir"
  desktop_environment "$dir" sway sway
  desktop_bus "$dir" bus
  draw_desktop_picture "$dir/desktop.png" "$size"
  printf 'xwayland disable\noutput HEADLESS-1 resolution %s position 0 0 bg %s stretch\n' "$size" "$dir/desktop.png" \
    >"$dir/sway.cfg"
  chmod 644 "$dir/sway.cfg"
  local as_user=()
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$dir/run/"
    chmod o+rx "$dir"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  env -i PATH=/usr/bin:/bin HOME="$dir/home" XDG_RUNTIME_DIR="$(readlink -f "$dir/run")" WLR_BACKENDS=headless \
    WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 WLR_LIBINPUT_NO_DEVICES=1 \
    "${as_user[@]}" sway -c "$dir/sway.cfg" >"$dir/sway.log" 2>&1 &
  desktop_track "$dir" $!
  wait_compositor "$dir" $! sway
  use_desktop "$dir"
  wait_desktop_shown
  say "sway runs at $size with a desktop picture"
}

gnome_overview_active() {
  gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.freedesktop.DBus.Properties.Get \
    org.gnome.Shell OverviewActive 2>/dev/null | grep -q true
}

use_desktop() {
  [ -s "$1/env" ] || fail "no desktop runs in $1: its fixture starts it"
  # shellcheck disable=SC1091
  . "$1/env"
  [ -S "$WAYLAND_DISPLAY" ] || fail "the desktop in $1 has gone"
}

stop_desktop() {
  local dir=$1 pid start i
  [ -f "$dir/pids" ] || return 0
  # Last started, first ended; what the buses started on demand (dconf, the accessibility bus,
  # portals) ends by itself once its bus has gone.
  while read -r pid start; do
    [ "$(process_start "$pid")" = "$start" ] && kill "$pid" 2>/dev/null
  done < <(tac "$dir/pids")
  while read -r pid start; do
    for ((i = 0; i < 100; i++)); do running "$pid" || break; sleep 0.05; done
    running "$pid" && [ "$(process_start "$pid")" = "$start" ] && kill -KILL "$pid" 2>/dev/null
  done <"$dir/pids"
  rm -f "$dir/pids" "$dir/env"
  [ -L "$dir/run" ] && rm -rf "$(readlink -f "$dir/run")" "$dir/run"
  return 0
}

desktop_photograph() {
  local out
  out=$(readlink -f "$1")
  case $desktop_kind in
  sway) grim "$out" 2>"$out.log" & ;;
  kwin) desktop_run "$desktop_dir" "$desktop_dir/e2e-python" "$desktop_tool" kwin-shot "$out" 2>"$out.log" ;;
  gnome) desktop_run "$desktop_dir" "$desktop_python" "$desktop_tool" gnome-shot "$out" 2>"$out.log" ;;
  esac
  wait $! || fail "no photograph of the desktop: $(cat "$out.log")"
  rm -f "$out.log"
}

desktop_input() {
  local before i
  if [ "$desktop_kind" = sway ]; then
    # wtype types key names: Escape for the evdev code 1, the one key the cases press.
    [ "$1" = "key 1" ] || fail "sway's test input types Escape only, not '$1'"
    wtype -s 100 -k Escape || fail "wtype could not type"
    return 0
  fi
  before=$(wc -l <"$desktop_dir/input.out")
  echo "$1" >"$desktop_dir/input.in"
  for ((i = 0; i < 200; i++)); do
    [ "$(wc -l <"$desktop_dir/input.out")" -gt "$before" ] && return 0
    sleep 0.02
  done
  fail "the test input did not take '$1' ($(cat "$desktop_dir/input.err"))"
}

# wait_desktop_shown: 10 s at most. What shows is the picture under the desktop's own parts (a
# top bar): most pixels are the picture's.
wait_desktop_shown() {
  local i differ total
  total=$(identify -format '%[fx:w*h]' "$desktop_dir/desktop.png")
  for ((i = 0; i < 50; i++)); do
    desktop_photograph "$desktop_dir/desktop-shown.png"
    differ=$(differing_pixels "$desktop_dir/desktop.png" "$desktop_dir/desktop-shown.png")
    [ "$differ" -lt $((total / 20)) ] 2>/dev/null && return 0
    sleep 0.2
  done
  fail "the desktop does not show its picture: $differ pixels differ (see $desktop_dir/desktop-shown.png)"
}
