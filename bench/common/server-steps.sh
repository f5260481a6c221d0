# Shell steps the benchmark scripts share; sourced, never run.

firebird_server_script=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tests/support/firebird-server.sh

# ensure_large_ledger BUILD_DIR FILE ROWS: the generated ledger of ROWS rows in
# FILE, made with kestros-demo-data when it is not there yet and kept.
ensure_large_ledger() {
  if [ ! -f "$2" ]; then
    "$1/schema/kestros-demo-data" --large-ledger "$2" --rows "$3" >&2
  fi
}

# start_webserver BUILD_DIR FOLDER [OPTION...]: qnv-webserver on a free port of
# loopback, its output in FOLDER/webserver.out and FOLDER/webserver.err. Sets
# webpid, for the caller's clean-up, and webport once the server says where it
# listens; exits when it never does.
start_webserver() {
  local build=$1 folder=$2
  shift 2
  "$build/webserver/qnv-webserver" --port 0 "$@" >"$folder/webserver.out" 2>"$folder/webserver.err" &
  webpid=$!
  webport=
  for _ in $(seq 1 100); do
    webport=$(sed -n 's|.*127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$folder/webserver.out")
    [ -n "$webport" ] && break
    sleep 0.05
  done
  [ -n "$webport" ] || { echo "o qnv-webserver não iniciou:" >&2; cat "$folder/webserver.err" >&2; exit 1; }
}

# start_firebird FOLDER PORT: a private Firebird server on loopback, its files in FOLDER.
start_firebird() {
  bash "$firebird_server_script" start "$1" "$2" >&2
}

# firebird_pid FOLDER: the process of the private Firebird server in FOLDER
# (started through su, whose child it is); empty when it cannot be told.
firebird_pid() {
  pgrep -P "$(cat "$1/server.pid")" -x firebird || true
}

# stop_servers FOLDER: the web server of start_webserver, if one started, and
# the private Firebird server in FOLDER; for the caller's EXIT trap.
stop_servers() {
  [ -n "${webpid:-}" ] && kill "$webpid" 2>/dev/null && wait "$webpid" 2>/dev/null
  bash "$firebird_server_script" stop "$1" >/dev/null 2>&1 || true
}

# sysdba_password: the Firebird server's SYSDBA password, as its package wrote it.
sysdba_password() {
  sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/firebird/3.0/SYSDBA.password
}
