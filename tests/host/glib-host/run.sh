#!/usr/bin/env bash
# Kestros.so in a host that is no Qt program, on its GLib loop, under Xvfb, in
# local mode on the demo databases:
#   run.sh LINUX_BUILD GLIB_HOST WORK_DIR
set -euo pipefail
linux=$1 glib_host=$2 work=$3
. "$(dirname "$0")/../../support/host-world.sh"
trap stop_started EXIT
host_world "$linux" "$work"
own_display "$work"

ini=$work/Bin/QNV.ini
mkdir -p "$work/Bin"
printf '[General]\r\nStoreDefault=BORVEX\r\nDBSuporte=%s\r\n' "$db/suporte.fdb" > "$ini"
unset QT_QPA_PLATFORM
status=0
DISPLAY=$display QNV_INI=$ini QNV_HOST_DIR=$host_dir FIREBIRD_LOCK=$work/lock \
  "$glib_host" "$linux/host/modules/Kestros.so" "$db/kestros_borvex.fdb" SYSDBA masterkey \
  >"$work/glib-host.log" 2>&1 </dev/null || status=$?
cat "$work/glib-host.log"
[ "$status" = 0 ] || fail "o host GLib terminou com $status"
