#!/usr/bin/env bash
# The end-to-end run of Kestros.dll in a host that is no Qt program, under
# wine and Xvfb, in multi-tier mode against qnv-webserver on loopback:
#   e2e.sh LINUX_BUILD WINDOWS_BIN WORK_DIR
# LINUX_BUILD holds the Linux programs (the demo-data tool, qnv-host to write
# the host's snapshots, qnv-webserver); WINDOWS_BIN the host, the module and
# their DLLs.
set -euo pipefail
linux=$1 bin=$2 work=$3
. "$(dirname "$0")/../../support/host-world.sh"
trap stop_started EXIT
host_world "$linux" "$work"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
FIREBIRD_LOCK=$work/lock "$linux/webserver/qnv-webserver" --embedded --listen 127.0.0.1 --port "$port" \
  >"$work/webserver.log" 2>&1 &
started_pids+=($!)
for _ in $(seq 100); do
  grep -q escutando "$work/webserver.log" && break
  kill -0 "${started_pids[-1]}" 2>/dev/null || { cat "$work/webserver.log" >&2; fail "o qnv-webserver não iniciou"; }
  sleep 0.1
done

# A display of its own: the module's window is a real window there.
own_display "$work"
export DISPLAY=$display
# And a wine prefix of its own, made with that display: a prefix's desktop
# comes from its first program, and the offscreen tests that run meanwhile
# would make it without one.
export WINEPREFIX=$work/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine_server=$(dirname "$0")/../wine-server.sh
bash "$wine_server" start "$WINEPREFIX"
stop_all() { bash "$wine_server" stop "$WINEPREFIX"; stop_started; rm -rf "$WINEPREFIX"; }
trap stop_all EXIT

# The module reads C:\QNV\Bin\QNV.ini: the web server's address, multi-tier on.
ini_dir=$WINEPREFIX/drive_c/QNV/Bin
mkdir -p "$ini_dir"
printf '[General]\r\nStoreDefault=BORVEX\r\nDBSuporte=%s\r\nWebServerActive=1\r\nURLBase=http://127.0.0.1:%s\r\n' \
  "$db/suporte.fdb" "$port" > "$ini_dir/QNV.ini"

status=0
(cd "$bin" && QNV_HOST_DIR="Z:$host_dir" wine kestros-win32-host.exe \
  "$db/kestros_borvex.fdb" SYSDBA masterkey) >"$work/win32-host.log" 2>&1 </dev/null || status=$?
cat "$work/win32-host.log"
echo "--- registro do qnv-webserver"
cat "$work/webserver.log"
[ "$status" = 0 ] || fail "o host Win32 terminou com $status"

# The click on "Consultar" ran the ledger query on the main database (the
# openings themselves read only the support database's bank accounts) and
# brought today's rows.
grep -Eq "db=$db/kestros_borvex\.fdb z=(true|false) select.* rows=[1-9]" "$work/webserver.log" ||
  fail "o servidor não viu a consulta do razão com as linhas de hoje"
echo "e2e: ok"
