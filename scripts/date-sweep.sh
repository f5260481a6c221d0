#!/usr/bin/env bash
# Runs the test programs whose outcome could depend on the day (the demo data,
# the workstation's clock, dates: the list in build/date-sweep-tests.txt, made
# by tests/CMakeLists.txt) as though the clock said another day, through
# libfaketime. Expects a built tree (scripts/test.sh builds one).
#
#   bash scripts/date-sweep.sh              every day of the sweep
#   bash scripts/date-sweep.sh 2028-02-29   only the days given (YYYY-MM-DD)
#
# KESTROS_BUILD chooses the build folder (default: build/ in the checkout).
# Each program runs once per day with all its cases in one process (they share
# one demo world there, which keeps the sweep cheap), the programs side by
# side. The clock starts at 10:00 of the day and runs on; the monotonic clock
# is left alone, so timeouts and waits behave as usual. A failing program's
# output is printed; the last line counts the cases that passed and failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTROS_BUILD:-$root/build}

sweep_days=(
  2028-01-01 # New Year's Day: the period begins in the year before
  2028-02-29 # a leap day
  2027-12-31 # the year's last day
  2027-09-30 # the last day of a month of 30 days
  2027-03-01 # a Monday, the day after February's end
  2027-08-01 # a Sunday, with no entries but those of the demo's last day
)
if [ $# -gt 0 ]; then days=("$@"); else days=("${sweep_days[@]}"); fi

for day in "${days[@]}"; do
  if ! [[ $day =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || ! date -d "$day" +%F >/dev/null 2>&1; then
    echo "date-sweep: not a day: $day (YYYY-MM-DD)" >&2
    exit 2
  fi
done
command -v faketime >/dev/null || { echo "date-sweep: faketime is missing (scripts/install-deps.sh)" >&2; exit 2; }
list=$build/date-sweep-tests.txt
[ -f "$list" ] || { echo "date-sweep: no $list: configure and build first" >&2; exit 2; }
mapfile -t programs < "$list"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The embedded engine's lock folder, as CTest gives the tests.
mkdir -p "$build/firebird-lock"
export QT_QPA_PLATFORM=offscreen FIREBIRD_LOCK=$build/firebird-lock FAKETIME_DONT_FAKE_MONOTONIC=1

# One program on one day; its output goes to a file named after both.
run_one() {
  local day=$1 program=$2
  local log="$out/$day.$(basename "$program").log"
  if faketime -f "@$day 10:00:00" timeout 600 "$program" --gtest_brief=1 >"$log" 2>&1; then
    echo ok >"$log.status"
  else
    echo failed >"$log.status"
  fi
}
export -f run_one
export out

for day in "${days[@]}"; do
  echo "date sweep: $day, a $(LC_ALL=C date -d "$day" +%A)"
  printf '%s\n' "${programs[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$1" "$2"' _ "$day" {}
done

passed=0 failed=0 bad=()
for log in "$out"/*.log; do
  p=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$log" | tail -1)
  f=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) test.*/\1/p' "$log" | tail -1)
  passed=$((passed + ${p:-0}))
  failed=$((failed + ${f:-0}))
  if [ "$(cat "$log.status")" != ok ]; then
    bad+=("$(basename "$log" .log)")
    echo "---- $(basename "$log" .log)"
    grep -v '^This plugin does not support' "$log" | tail -60
    # A program that died before its summary still counts as a failure.
    [ -n "$f" ] || failed=$((failed + 1))
  fi
done
[ ${#bad[@]} -eq 0 ] || echo "date sweep failed: ${bad[*]}" >&2
echo "date sweep: $passed passed, $failed failed"
[ ${#bad[@]} -eq 0 ]
