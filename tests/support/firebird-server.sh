#!/usr/bin/env bash
# Starts or stops a private Firebird server for the tests that need a real one
# (password checks, the web server's default mode, wire-protocol benchmarks).
#
#   firebird-server.sh start DIR PORT   -> server on 127.0.0.1:PORT, config and databases in DIR
#   firebird-server.sh stop DIR
#   firebird-server.sh kill DIR         -> SIGKILL to the server, as a crash would end it
#
# The server runs as user "firebird" with its own configuration (FIREBIRD=DIR/root),
# accepts unencrypted and compressed wire connections (so benchmarks can ask for
# either), and keeps its lock files in DIR. Databases the tests create through it
# live in DIR/db, which the firebird user can write.
set -euo pipefail

cmd=${1:?start or stop}
dir=${2:?folder}
libdir=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$libdir" ] || libdir=$(dirname "$(dpkg -L firebird3.0-server-core | grep '/plugins$' | head -n1)")

case "$cmd" in
start)
  port=${3:?port}
  mkdir -p "$dir"
  if [ -f "$dir/server.pid" ] && kill -0 "$(cat "$dir/server.pid")" 2>/dev/null; then
    echo "servidor firebird já em execução (pid $(cat "$dir/server.pid"))"
    exit 0
  fi
  root="$dir/root"
  rm -rf "$root"
  mkdir -p "$root/intl" "$dir/db" "$dir/lock"
  ln -sf "$libdir/plugins" "$root/plugins"
  cp "$libdir/firebird.msg" "$root/" 2>/dev/null || true
  # A symlinked intl library makes every character set "not defined".
  cp "$libdir/intl/libfbintl.so" "$libdir/intl/fbintl.conf" "$root/intl/"
  cp /etc/firebird/3.0/plugins.conf "$root/plugins.conf" 2>/dev/null || cp "$libdir/plugins.conf" "$root/"
  # A server opens its databases exclusively, the security database included, so
  # each private server gets its own copy (same users, same SYSDBA password).
  cp /var/lib/firebird/3.0/system/security3.fdb "$dir/security3.fdb"
  cat > "$root/databases.conf" <<CONF
security.db = $dir/security3.fdb
{
}
CONF
  cat > "$root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
WireCrypt = Enabled
WireCompression = true
SecurityDatabase = $dir/security3.fdb
UdfAccess = None
CONF
  chown -R firebird:firebird "$dir"
  chmod 0777 "$dir/db"
  su -s /bin/sh firebird -c "FIREBIRD='$root' FIREBIRD_LOCK='$dir/lock' exec /usr/sbin/firebird" \
      >"$dir/server.log" 2>&1 &
  echo $! > "$dir/server.pid"
  # Ready means a real login through the services manager answers: an open port
  # alone can be a server still starting, or another program that took the port.
  password=$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/firebird/3.0/SYSDBA.password)
  for _ in $(seq 1 150); do
    if fbsvcmgr "127.0.0.1/$port:service_mgr" user SYSDBA password "$password" info_server_version \
        >/dev/null 2>&1; then
      echo "servidor firebird em 127.0.0.1:$port (pid $(cat "$dir/server.pid"))"
      exit 0
    fi
    if ! kill -0 "$(cat "$dir/server.pid")" 2>/dev/null; then
      echo "o servidor firebird não iniciou:" >&2
      cat "$dir/server.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "o servidor firebird não respondeu na porta $port" >&2
  cat "$dir/server.log" >&2
  exit 1
  ;;
stop)
  if [ -f "$dir/server.pid" ]; then
    pid=$(cat "$dir/server.pid")
    # su forwards the signal to the server it started.
    kill "$pid" 2>/dev/null || true
    pkill -f "FIREBIRD='$dir/root'" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$dir/server.pid"
  fi
  ;;
kill)
  if [ -f "$dir/server.pid" ]; then
    pid=$(cat "$dir/server.pid")
    # The pid is su's; the server is its child.
    server=$(pgrep -P "$pid" || true)
    if [ -n "$server" ]; then
      kill -9 $server
      for _ in $(seq 1 100); do kill -0 "$server" 2>/dev/null || break; sleep 0.02; done
    fi
    rm -f "$dir/server.pid"
  fi
  ;;
*)
  echo "uso: $0 start PASTA PORTA | stop PASTA | kill PASTA" >&2
  exit 2
  ;;
esac
