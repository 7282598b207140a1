#!/usr/bin/env bash
# Installs every Debian package that building, testing and the whole-program runs need.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64 fonts-wine
  xvfb xserver-xephyr xdotool x11-utils x11-xserver-utils imagemagick
  libx11-dev libxext-dev libxinerama-dev libxss-dev libgdk-pixbuf-2.0-dev
  # The desktop colour through GIO (libglib2.0-dev); the GNOME schema its whole-program test reads.
  libglib2.0-dev gsettings-desktop-schemas
  # The Linux saver's whole-program tests and benchmark: XScreenSaver itself, its desktop-grabbing
  # display modes (slidescreen; decayscreen is in -extra), xmllint, and dpkg-shlibdeps for cpack.
  xscreensaver xscreensaver-data xscreensaver-data-extra libxml2-utils dpkg-dev util-linux passwd
  # The settings program (GTK 3 through gtkmm); its whole-program tests read the dialogs' probe
  # with Python and check the menu entry with desktop-file-validate.
  libgtkmm-3.0-dev python3 desktop-file-utils
  # Debian's package checker, run on the built package.
  lintian
  # bench/special_inputs.sh: the peak memory of each start-up.
  time
  # The Wayland shell (libwayland-client, wayland-scanner and the standard protocols) and its
  # whole-program tests: a headless sway, grim to photograph it, wtype to type, swayidle, the
  # desktop portal with its wlr back-end on a session bus, and Weston (no layer shell).
  libwayland-dev libwayland-bin wayland-protocols
  sway grim wtype swayidle xdg-desktop-portal xdg-desktop-portal-wlr dbus dbus-user-session weston
  # The page (the web preset): the core in WebAssembly, run by node and in chromium.
  emscripten nodejs chromium
  # The Windows setup program (makensis), and signing it and the saver as the README shows.
  nsis osslsigncode openssl
  # The portal's photograph: a portal of the tests' own on a private session bus (Python's GIO).
  python3-gi gir1.2-glib-2.0
  # The real desktops' compositors, headless (tests/e2e/desktops.sh): KDE Plasma's KWin and GNOME
  # Shell (together about 130 MB to download, 270 packages with their libraries), KDE's protocol
  # definitions (test input on KWin), and their desktop portals; the KDE portal's screenshot needs
  # Qt's Wayland platform and these QML modules (3 MB more).
  kwin-wayland gnome-shell plasma-wayland-protocols xdg-desktop-portal-gnome xdg-desktop-portal-kde
  qtwayland5 qml-module-org-kde-kirigami2 qml-module-qtquick-controls2 qml-module-qtquick-layouts
  qml-module-qtquick-window2 qml-module-qtgraphicaleffects
)
# npm installs the pinned puppeteer-core that drives chromium in the page's tests. Some builds of
# nodejs carry npm themselves (and conflict with Debian's npm package).
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
