#!/usr/bin/env bash
# Opens qnv-host with the Kestros window showing today's ledger of the demo
# databases, creating them first when they are missing.
#
#   scripts/run-host.sh [--build DIR] [--data DIR] [--screenshot FILE.png] [-- qnv-host options]
#
#   --build DIR       the CMake build folder (default: $KESTROS_BUILD_DIR, else ./build)
#   --data DIR        where the demo databases and the host's files live
#                     (default: $KESTROS_DEMO_DIR, else <build>/demo)
#   --screenshot FILE also save a PNG of the window (always done without a display)
#
# Without a display the host runs under Xvfb, saves the screenshot, prints its
# path and quits.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KESTROS_BUILD_DIR:-$root/build}
data=${KESTROS_DEMO_DIR:-}
screenshot=
host_args=()

while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=${2:?--build needs a folder}; shift 2 ;;
    --data) data=${2:?--data needs a folder}; shift 2 ;;
    --screenshot) screenshot=${2:?--screenshot needs a file}; shift 2 ;;
    --) shift; host_args=("$@"); break ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run-host.sh: unknown argument: $1" >&2; exit 2 ;;
  esac
done

build=$(cd "$build" 2>/dev/null && pwd) || { echo "run-host.sh: no build folder; configure and build first" >&2; exit 1; }
data=${data:-$build/demo}
host=$build/host/qnv-host
demo_tool=$build/schema/kestros-demo-data
for exe in "$host" "$demo_tool"; do
  [ -x "$exe" ] || { echo "run-host.sh: $exe is missing; run: cmake --build $build" >&2; exit 1; }
done

databases=$data/databases
home=$data/qnv                       # stands in for C:\QNV
mkdir -p "$home/Bin" "$home/host" "$home/firebird-lock"
export FIREBIRD_LOCK=${FIREBIRD_LOCK:-$home/firebird-lock}

if [ ! -f "$databases/suporte.fdb" ] || [ ! -f "$databases/kestros_borvex.fdb" ]; then
  echo "Creating the demo databases in $databases" >&2
  # A half-made set is replaced whole.
  "$demo_tool" --out "$databases" --force >&2
fi

# The host's settings file: the module's start-up keys and the host's own.
cat > "$home/Bin/QNV.ini" <<INI
[General]
StoreDefault=BORVEX
DBSuporte=$databases/suporte.fdb
WebServerActive=0

[Host]
MainDatabase=$databases/kestros_borvex.fdb
UserName=SYSDBA
Password=masterkey
INI

export QNV_HOME=$home
export QNV_INI=$home/Bin/QNV.ini
export QNV_HOST_DIR=$home/host   # TempData and QNVError.log go here
# The demo is a Brazilian workstation unless the user's own locale says otherwise.
case "${LC_ALL:-${LANG:-}}" in
  ""|C|POSIX|C.UTF-8|C.utf8) export LANG=pt_BR.UTF-8 LC_ALL= ;;
esac

args=(--open Kestros)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  screenshot=${screenshot:-$home/kestros-window.png}
  command -v xvfb-run >/dev/null || { echo "run-host.sh: no display and no xvfb-run" >&2; exit 1; }
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$host" "${args[@]}" --screenshot "$screenshot" --quit "${host_args[@]}"
fi
[ -n "$screenshot" ] && args+=(--screenshot "$screenshot")
exec "$host" "${args[@]}" "${host_args[@]}"
