#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# KESTROS_BUILD chooses the build folder (default: build/ in the checkout).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTROS_BUILD:-$root/build}
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROS_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build"
jobs=$(nproc)
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j"$jobs"
