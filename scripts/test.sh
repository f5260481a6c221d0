#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: on Linux,
# then Kestros.dll cross-built for Windows with its tests under wine.
# KESTROS_BUILD chooses the build folder (default: build/ in the checkout),
# KESTROS_WINDOWS_BUILD the Windows one (default: build-windows/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTROS_BUILD:-$root/build}
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROS_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build"
jobs=$(nproc)
# The tests that depend on the day once more, as if it were two other days
# (scripts/date-sweep.sh lists more); first, so that CTest's summary ends the run.
sweep=0
KESTROS_BUILD=$build bash "$root/scripts/date-sweep.sh" 2028-01-01 2027-08-01 || sweep=$?
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j"$jobs"
if [ "$sweep" -ne 0 ]; then
  echo "the date sweep failed (see its output above)" >&2
  exit "$sweep"
fi

# The Windows build's third-party libraries come from a cache outside the
# clone (scripts/windows/third-party.sh), built on the first run.
bash "$root/scripts/build-windows.sh" --build "${KESTROS_WINDOWS_BUILD:-$root/build-windows}" --linux-build "$build"
cd "${KESTROS_WINDOWS_BUILD:-$root/build-windows}"
ctest --output-on-failure --timeout 600 -j"$jobs"
