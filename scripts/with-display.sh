#!/usr/bin/env bash
# Runs a command the way scripts/test.sh runs the whole-program tests: on a fresh virtual X
# display, with the project's Wine prefix. Example:
#   scripts/with-display.sh ctest --preset linux -L e2e -R preview
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/display.sh
source "$root/scripts/display.sh"

[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
nibblers_init_wine "$root"
nibblers_start_display
trap nibblers_stop_display EXIT
echo "with-display: DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX" >&2
set +e
"$@"
status=$?
exit $status
