#!/usr/bin/env bash
# Whole-program tests of the Linux saver with XScreenSaver, and of its Debian package.
#   xscreensaver_e2e.sh CASE
# Environment (tests/e2e/x11_xscreensaver.cmake): NIBBLERS_BIN, NIBBLERS_SETTINGS_BIN,
# NIBBLERS_E2E_WORK (this test's own folder), NIBBLERS_BUILD_DIR, NIBBLERS_SOURCE_DIR.
set -uo pipefail

case_name=${1:?usage: xscreensaver_e2e.sh CASE}
bin=${NIBBLERS_BIN:?}
work=${NIBBLERS_E2E_WORK:?}
root=${NIBBLERS_SOURCE_DIR:?}
build=${NIBBLERS_BUILD_DIR:?}

# shellcheck source=tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"

need_built linux "$bin"
enter_work
export NIBBLERS_CONFIG="$work/nibblersConfig.cfg"
trap e2e_cleanup EXIT

# lintian finds no error and no warning in the package; its notes are listed. The package's
# version is the programs' own, and its screen-saver entry is one desktop-file-validate accepts.
package_passes_lintian() {
  need cpack dpkg-deb lintian desktop-file-validate
  (cd "$build" && cpack -G DEB -B "$work/package") >cpack.log 2>&1 || fail "cpack -G DEB failed: $(tail -n 20 cpack.log)"
  local deb
  deb=$(ls "$work"/package/nibblers_*.deb 2>/dev/null | head -n 1)
  [ -n "$deb" ] || fail "no package made ($(ls "$work/package"))"
  lintian --display-info "$deb" >lintian.txt 2>lintian.err
  say "lintian $(basename "$deb"):"
  sed "s/^/  /" lintian.txt
  ! grep -qE '^[EW]: ' lintian.txt || fail "lintian reports errors or warnings: $(grep -E '^[EW]: ' lintian.txt)"
  grep -qE '^[EWIN]: |^$' lintian.txt || [ ! -s lintian.txt ] || fail "lintian printed something unexpected"
  local version saver settings
  version=$(dpkg-deb -f "$deb" Version)
  saver=$("$bin" --version)
  settings=$("${NIBBLERS_SETTINGS_BIN:?}" --version)
  say "package $version; $saver; $settings"
  [ "$saver" = "nibblers $version" ] && [ "$settings" = "nibblers-settings $version" ] ||
    fail "the package, nibblers and nibblers-settings disagree on the version"
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/screensavers/nibblers.desktop >saver.desktop
  desktop-file-validate saver.desktop >validate.txt 2>&1 || fail "desktop-file-validate: $(cat validate.txt)"
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/nibblers/changelog.gz | gzip -dc | head -n 1 >changelog.txt
  grep -q "^nibblers ($version) " changelog.txt || fail "the changelog does not start with this version: $(cat changelog.txt)"
}

# XScreenSaver's panel (xscreensaver-settings) makes the command line from nibblers.xml by its
# own rules: a number or text equal to its default, a select's option without arg-set and a
# boolean left as it was pass nothing. The panel at its defaults passes only --root; one control
# changed passes that control's option alone, which nibblers accepts as it is.
panel_passes_only_what_changes() {
  need xmllint python3
  local xml="$root/install/linux/nibblers.xml"
  xmllint --noout "$xml" || fail "nibblers.xml is not well-formed"
  python3 - "$xml" >changes.txt <<'PY' || fail "the panel passes more than it should: $(cat changes.txt)"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
command = [c.get('arg') for c in root.iter('command')]
controls = [e for e in root.iter() if e.tag in ('number', 'string', 'file', 'boolean', 'select')]
def default_switch(e):
    if e.tag == 'boolean':
        # On by default when it has no arg-set (passing nothing), else off, passing arg-unset.
        return e.get('arg-unset') if e.get('arg-set') else None
    if e.tag == 'select':
        empty = [o for o in e.iter('option') if o.get('arg-set') is None]
        if not empty: return 'every option passes something'
        return None if e.find('option') is empty[0] else 'the default option is not the first'
    return None  # a number or text at its default value passes nothing
problems = [f"{e.get('id')}: {default_switch(e)}" for e in controls if default_switch(e)]
for e in controls:
    if e.tag == 'number' and float(e.get('default')) != float(e.get('low')):
        problems.append(f"{e.get('id')}: the default is not the low end, where nothing is passed")
    if e.tag in ('string', 'file') and e.get('default'):
        problems.append(f"{e.get('id')}: has a default text, which is passed")
if problems:
    print('\n'.join(problems)); sys.exit(1)
print(' '.join(command))  # the panel at its defaults
for e in controls:
    if e.tag == 'number':
        low, high = int(e.get('low')), int(e.get('high'))
        for v in (low + 1, (low + high) // 2, high): print(' '.join(command + [e.get('arg').replace('%', str(v))]))
    elif e.tag == 'string':
        for v in ('#80ff00', 'desktop'): print(' '.join(command + [e.get('arg').replace('%', v)]))
    elif e.tag == 'file':
        print(' '.join(command + [e.get('arg').replace('%', 'WORK/picture.png')]))
    elif e.tag == 'boolean':
        print(' '.join(command + [e.get('arg-unset')]))
    else:
        for o in e.iter('option'):
            if o.get('arg-set'): print(' '.join(command + [o.get('arg-set')]))
PY
  sed -i "s|WORK|$work|" changes.txt
  say "the panel at its defaults passes: $(head -n 1 changes.txt)"
  [ "$(head -n 1 changes.txt)" = "--root" ] || fail "the panel at its defaults passes $(head -n 1 changes.txt)"
  touch picture.png
  local line count=0
  while read -r line; do
    # One setting each: the kind control names the built-in kind beside its file (--kind twice,
    # the run's list of kinds), every other control passes one option.
    [ "$(tr ' ' '\n' <<<"${line#--root}" | grep -c '^--' | tr -d ' ')" -le 1 ] ||
      [ "$(tr ' ' '\n' <<<"${line#--root}" | grep '^--' | sort -u | wc -l)" -eq 1 ] ||
      fail "one change passes more than one setting: $line"
    # shellcheck disable=SC2086
    "$bin" $line --version >out.txt 2>err.txt || fail "nibblers refuses \"$line\": $(cat err.txt)"
    [ ! -s err.txt ] || fail "nibblers corrects \"$line\": $(cat err.txt)"
    count=$((count + 1))
  done < <(tail -n +2 changes.txt)
  say "$count single changes, each passing its own option only"
  [ "$count" -ge 20 ] || fail "only $count changes found in nibblers.xml"
}

# nibblers --add-to-xscreensaver, run by a user without ~/.xscreensaver while XScreenSaver
# runs: the file is made from XScreenSaver's defaults with Nibblers added once, and
# xscreensaver-command -select with the number it said runs nibblers. Again: nothing changes.
# --select makes it the one display mode, which -activate runs.
added_to_xscreensaver_and_selected() {
  need xscreensaver xscreensaver-command useradd userdel setpriv Xvfb
  make_test_user nibblers-e2e-list
  install_build "$build"
  local user=$test_user home=$test_home prefix=$install_prefix i
  local program="$prefix/libexec/xscreensaver/nibblers"
  start_x_server Xvfb -ac -screen 0 1024x768x24
  start_xscreensaver
  [ ! -e "$home/.xscreensaver" ] || fail "the new user already has a ~/.xscreensaver"
  as_test_user "$prefix/bin/nibblers" --add-to-xscreensaver >added.txt 2>&1 || fail "--add-to-xscreensaver failed: $(cat added.txt)"
  sed "s/^/  /" added.txt
  local number
  number=$(sed -nE 's/.*as number ([0-9]+)\..*/\1/p' added.txt)
  [ -n "$number" ] || fail "it did not say which number Nibblers is"
  [ "$(grep -c 'nibblers --root' "$home/.xscreensaver")" = 1 ] || fail "the file does not hold one Nibblers line"
  # Every display mode of the defaults is kept, in its order, before ours.
  local defaults=/etc/X11/app-defaults/XScreenSaver
  sed -n '/^\*programs:/,/[^\\]$/p' "$defaults" | tail -n +2 | sed 's/\\n\\\?$//' >defaults-list.txt
  sed -n '/^programs:/,/^$/p' "$home/.xscreensaver" | tail -n +2 | sed '/^$/d; s/\\n\\\?$//' >listed.txt
  [ "$(head -n -1 listed.txt)" = "$(cat defaults-list.txt)" ] || fail "the defaults' list was not kept as it was"
  [ "$number" = "$(wc -l <listed.txt)" ] || fail "Nibblers is said to be number $number of $(wc -l <listed.txt)"
  cp "$home/.xscreensaver" first.txt
  as_test_user "$prefix/bin/nibblers" --add-to-xscreensaver >again.txt 2>&1 || fail "a second run failed: $(cat again.txt)"
  cmp -s first.txt "$home/.xscreensaver" || fail "a second run changed the file"
  grep -q "already number $number" again.txt || fail "a second run did not say it is listed: $(cat again.txt)"

  find_nibblers() {
    local pid=""
    for ((i = 0; i < 100; i++)); do
      pid=$(pgrep -u "$user" -f "^$program --root" | head -n 1)
      [ -n "$pid" ] && break
      sleep 0.1
    done
    echo "$pid"
  }
  wait_gone() {
    for ((i = 0; i < 300; i++)); do
      running "$1" || return 0
      sleep 0.01
    done
    return 1
  }
  # After -deactivate, XScreenSaver's drawing process fades back in for seconds before it exits;
  # an -activate sent meanwhile blanks without starting a display mode.
  drawing_gone() {
    for ((i = 0; i < 100; i++)); do
      pgrep -u "$user" -f "^xscreensaver-gfx" >/dev/null || return 0
      sleep 0.1
    done
    return 1
  }
  # The daemon answers -time a moment before it takes commands that blank; on a loaded machine
  # that moment lasts seconds.
  local tries
  for ((tries = 0; tries < 75; tries++)); do
    as_test_user xscreensaver-command -select "$number" >select.txt 2>&1 && break
    sleep 0.2
  done
  [ "$tries" -lt 75 ] || fail "xscreensaver-command -select $number failed: $(cat select.txt)"
  local pid
  pid=$(find_nibblers)
  [ -n "$pid" ] || fail "-select $number did not run nibblers ($(grep -E 'select|launch|fork' xscreensaver.log | tail -n 4))"
  say "xscreensaver-command -select $number runs nibblers (pid $pid)"
  as_test_user xscreensaver-command -deactivate >/dev/null
  wait_gone "$pid" || fail "nibblers still runs after -deactivate"
  drawing_gone || fail "xscreensaver-gfx still runs 10 s after -deactivate"
  grep -E "nibblers.*(exited|killed|terminated)" xscreensaver.log | sed "s/^/  xscreensaver: /"
  ! grep -qE "nibblers.*exited abnormally" xscreensaver.log || fail "XScreenSaver says nibblers exited abnormally"

  as_test_user "$prefix/bin/nibblers" --add-to-xscreensaver --select >selected.txt 2>&1 || fail "--select failed: $(cat selected.txt)"
  grep -qx "mode:[[:space:]]*one" "$home/.xscreensaver" && grep -qx "selected:[[:space:]]*$((number - 1))" "$home/.xscreensaver" ||
    fail "--select did not make it the one mode: $(grep -E '^(mode|selected):' "$home/.xscreensaver")"
  sleep 1.1  # XScreenSaver sees a changed file by its time, in whole seconds
  as_test_user xscreensaver-command -activate >/dev/null || fail "xscreensaver-command -activate failed"
  pid=$(find_nibblers)
  [ -n "$pid" ] || fail "-activate after --select did not run nibblers ($(tail -n 6 xscreensaver.log))"
  say "after --select, -activate runs nibblers (pid $pid)"
  as_test_user xscreensaver-command -deactivate >/dev/null
  wait_gone "$pid" || fail "nibblers still runs after -deactivate"
}

# SIGTERM, SIGINT and SIGHUP end the saver by that very signal once it has cleaned up: the parent
# sees a death by the signal, not an exit status.
ends_by_the_signal() {
  need Xvfb python3
  start_x_server Xvfb -ac -screen 0 1024x768x24
  python3 - "$bin" <<'PY' || fail "a signal did not end the saver by itself"
import signal, subprocess, sys, time
for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    saver = subprocess.Popen([sys.argv[1], '--window', '--interval', '20'], stderr=subprocess.PIPE)
    time.sleep(1.5)
    if saver.poll() is not None:
        sys.exit(f"the saver ended before {sig.name}: {saver.stderr.read().decode()}")
    saver.send_signal(sig)
    try:
        status = saver.wait(timeout=2)
    except subprocess.TimeoutExpired:
        saver.kill(); saver.wait()
        sys.exit(f"the saver still ran 2 s after {sig.name}")
    said = saver.stderr.read().decode()
    print(f"ends_by_the_signal: {sig.name}: the parent sees {'killed by ' + signal.Signals(-status).name if status < 0 else 'exit status ' + str(status)}")
    if status != -sig or said:
        sys.exit(f"after {sig.name}: status {status}, stderr {said!r}")
PY
}

case "$case_name" in
  package_passes_lintian | panel_passes_only_what_changes | added_to_xscreensaver_and_selected | ends_by_the_signal)
    "$case_name"
    ;;
  *) fail "no such case" ;;
esac
say passed
