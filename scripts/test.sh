#!/usr/bin/env bash
# The one command that builds and tests everything, on a fresh Debian 12 machine too:
#   bash scripts/test.sh
# 1. installs the missing Debian packages (scripts/setup.sh);
# 2. configures and builds every preset: linux (with the benchmarks, which are built, not run),
#    asan, win64, win32, web (the page: the core in WebAssembly);
# 3. runs the tests: linux (unit tests in parallel, then every other label one at a time on a
#    virtual display), asan (unit tests), win64 (the Windows test programs under Wine), web (node
#    and chromium);
# 4. prints a summary. Exits non-zero if anything failed.
# Logs of each step: build/logs/.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 1
# The same messages and file-name encoding whatever the caller's locale (Wine maps file names
# through it; "C" would leave names outside ASCII unopenable).
export LC_ALL=C.UTF-8
# shellcheck source=scripts/display.sh
source "$root/scripts/display.sh"

started=$(date +%s)
jobs=$(nproc 2>/dev/null || echo 2)
logs="$root/build/logs"

summary=()
failures=0
tests_passed=0
tests_failed=0

elapsed() { local s=$(($(date +%s) - $1)); printf '%dm%02ds' $((s / 60)) $((s % 60)); }
record() { summary+=("$(printf '%-34s %-7s %s' "$1" "$2" "${3:-}")"); [ "$2" = ok ] || failures=$((failures + 1)); }

echo "== setup"
if ! bash "$root/scripts/setup.sh"; then
  echo "test: installing the packages failed; nothing was built" >&2
  exit 1
fi
mkdir -p "$logs"

# Output goes to a log; the end of the log is shown when the step fails. The build goes on past
# a failing target (ninja -k 0), so the tests whose programs did build still run and report.
# Returns 0 when the preset is configured, whether or not all of it built.
build_preset() {
  local preset=$1 t
  t=$(date +%s)
  echo "== build $preset"
  if ! cmake --preset "$preset" >"$logs/build-$preset.log" 2>&1; then
    tail -n 60 "$logs/build-$preset.log"
    record "configure $preset" FAILED "$(elapsed "$t"), log: build/logs/build-$preset.log"
    return 1
  fi
  if nice cmake --build --preset "$preset" -j "$jobs" -- -k 0 >>"$logs/build-$preset.log" 2>&1; then
    record "build $preset" ok "$(elapsed "$t")"
  else
    grep -E -A 12 '^FAILED: ' "$logs/build-$preset.log" | head -n 80
    record "build $preset" FAILED "$(elapsed "$t"), log: build/logs/build-$preset.log"
  fi
  return 0
}

# Runs ctest with the given arguments, shows its output and adds its counts to the totals.
run_tests() {
  local name=$1 t log line total failed
  shift
  t=$(date +%s)
  log="$logs/test-${name// /-}.log"
  echo "== test $name"
  ctest "$@" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$line" ]; then
    failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  elif grep -q 'No tests were found' "$log"; then
    failed=0 total=0
  else
    failed=1 total=1  # ctest itself failed before running anything
  fi
  tests_passed=$((tests_passed + total - failed))
  tests_failed=$((tests_failed + failed))
  if [ "$status" -eq 0 ] && [ "$failed" -eq 0 ]; then
    record "test $name" ok "$((total - failed)) passed, $(elapsed "$t")"
  else
    record "test $name" FAILED "$failed of $total failed, $(elapsed "$t")"
  fi
}

configured=()
for preset in linux asan win64 win32 web; do
  build_preset "$preset" && configured+=("$preset")
done
is_configured() { [[ " ${configured[*]} " == *" $1 "* ]]; }

# One virtual display and one Wine prefix for every test that needs them (tests/e2e/README.md).
export WINEPREFIX="$root/build/wineprefix"
display_ok=1
t=$(date +%s)
if nibblers_init_wine "$root"; then
  record "wine prefix" ok "$(elapsed "$t")"
else
  record "wine prefix" FAILED "wineboot --init failed in $WINEPREFIX"
fi
trap 'nibblers_stop_display; wineserver -k >/dev/null 2>&1 || true' EXIT
if ! nibblers_start_display; then
  record "virtual display" FAILED
  display_ok=0
fi

if is_configured linux; then
  run_tests "linux unit" --preset linux -L unit -j "$jobs"
  if [ "$display_ok" -eq 1 ]; then
    run_tests "linux others (e2e)" --preset linux -LE unit
  fi
fi
is_configured asan && run_tests "asan unit" --preset asan -j "$jobs"
is_configured win64 && run_tests "win64 under Wine" --preset win64 -j "$jobs"
# The page: the WebAssembly core against the linux build's render tool, then the page in chromium.
is_configured web && run_tests "web (node, chromium)" --preset web

echo
echo "== summary ($(elapsed "$started"))"
printf '%s\n' "${summary[@]}"
[ "$failures" -eq 0 ] || echo "FAILED: $failures step(s)"
echo "tests: $tests_passed passed, $tests_failed failed"
[ "$failures" -eq 0 ] && [ "$tests_failed" -eq 0 ]
