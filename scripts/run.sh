#!/usr/bin/env bash
# The main job: installs what is missing, builds, creates the embedded demo
# databases when they are missing and opens qnv-host with the Kestros window on
# today's ledger (under Xvfb, saving a screenshot, when there is no display).
# --multi-tier opens it through qnv-webserver on loopback instead. Arguments go
# to scripts/run-host.sh (--help lists them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTROS_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target qnv-host Kestros kestros-demo-data qnv-webserver
KESTROS_BUILD_DIR=$build exec bash "$root/scripts/run-host.sh" "$@"
