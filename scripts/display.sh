# shellcheck shell=bash
# Sourced by scripts/test.sh and scripts/with-display.sh: the virtual X display and the Wine
# prefix that the whole-program tests run in (their contract: tests/e2e/README.md).

# Starts Xvfb on a free display number and exports DISPLAY. Screen: $NIBBLERS_XVFB_SCREEN.
nibblers_start_display() {
  local screen="${NIBBLERS_XVFB_SCREEN:-1024x768x24}"
  NIBBLERS_XVFB_LOG=$(mktemp)
  local number_file
  number_file=$(mktemp)
  # -displayfd: Xvfb picks the first free display itself and writes its number to that fd.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$number_file" >"$NIBBLERS_XVFB_LOG" 2>&1 &
  NIBBLERS_XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$number_file" ] && break
    if ! kill -0 "$NIBBLERS_XVFB_PID" 2>/dev/null; then
      echo "display: Xvfb did not start:" >&2
      cat "$NIBBLERS_XVFB_LOG" >&2
      rm -f "$number_file"
      return 1
    fi
    sleep 0.1
  done
  if [ ! -s "$number_file" ]; then
    echo "display: Xvfb gave no display number within 10 s" >&2
    rm -f "$number_file"
    return 1
  fi
  DISPLAY=":$(head -n 1 "$number_file")"
  export DISPLAY
  rm -f "$number_file"
}

nibblers_stop_display() {
  if [ -n "${NIBBLERS_XVFB_PID:-}" ]; then
    kill "$NIBBLERS_XVFB_PID" 2>/dev/null || true
    wait "$NIBBLERS_XVFB_PID" 2>/dev/null || true
    NIBBLERS_XVFB_PID=
  fi
  [ -n "${NIBBLERS_XVFB_LOG:-}" ] && rm -f "$NIBBLERS_XVFB_LOG"
  return 0
}

# Exports the Wine settings of the tests and creates the prefix on first use (about a minute
# the first time, quiet). Keeps a WINEPREFIX that the caller set; the default is build/wineprefix.
nibblers_init_wine() {
  local root="$1"
  export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # Wine maps file names through the locale; under "C" names outside ASCII cannot be opened.
  case "${LC_ALL:-${LANG:-C}}" in *UTF-8* | *utf8*) ;; *) export LC_ALL=C.UTF-8 ;; esac
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || { echo "wine: creating the prefix $WINEPREFIX failed" >&2; return 1; }
    wineserver --wait >/dev/null 2>&1 || true
  fi
  # Debian's Wine looks for its own fonts (Tahoma, MS Sans Serif) only in the prefix; without
  # them dialogs fall back to another face and no longer look as they do on Windows.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -d /usr/share/wine/fonts ] && [ ! -f "$fonts/tahoma.ttf" ]; then
    mkdir -p "$fonts" && cp -n /usr/share/wine/fonts/* "$fonts/" 2>/dev/null || true
  fi
}
