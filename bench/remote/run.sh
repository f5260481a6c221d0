#!/usr/bin/env bash
# Runs the benchmarks that need a real Firebird server: the module's opening
# with a refused login, and the multi-tier benchmark. Starts a private Firebird
# server (wire encryption allowed off, wire compression allowed on) and
# qnv-webserver, both on loopback, puts the large ledger on the server and
# prints the figures as "name: value" lines.
#
#   bench/remote/run.sh BUILD_DIR DATA_DIR ROWS
#
# DATA_DIR/ledger-ROWS.fdb is generated with kestros-demo-data when missing (as
# bench/run does). BENCH_FAST=1 shortens the load test. Needs root (the server
# runs as user firebird) and ports 127.0.0.1:$BENCH_FB_PORT (default 3071).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/bench/common/server-steps.sh"
# Absolute, since the Firebird server runs in a folder of its own.
build=$(cd "${1:?build folder}" && pwd)
mkdir -p "${2:?data folder}"
data=$(cd "$2" && pwd)
rows=${3:?rows}
fbport=${BENCH_FB_PORT:-3071}
fbdir=$data/remote-fb

ledger=$data/ledger-$rows.fdb
mkdir -p "$data/lock"
export FIREBIRD_LOCK=$data/lock
ensure_large_ledger "$build" "$ledger" "$rows"

# BENCH_WEB_LOG=1 keeps the web server's line per request, in remote-fb/webserver.err.
quiet=--quiet
if [ "${BENCH_WEB_LOG:-0}" = 1 ]; then quiet=; fi
fast=
if [ "${BENCH_FAST:-0}" = 1 ]; then fast=--fast; fi

webpid=
trap 'stop_servers "$fbdir"' EXIT

start_firebird "$fbdir" "$fbport"
served=$fbdir/db/ledger-$rows.fdb
if [ ! -f "$served" ] || [ "$ledger" -nt "$served" ]; then
  cp "$ledger" "$served"
  chown firebird:firebird "$served"
fi

# First, while the fresh server has seen no refused login: it slows down the
# logins that follow a few refused ones.
echo "# opening the module with a refused login"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bench/startup/kestros-bench-startup" "$fbport" "$served" 2>/dev/null

start_webserver "$build" "$fbdir" --wire-crypt off $quiet

KESTROS_BENCH_PASSWORD=$(sysdba_password) \
  "$build/bench/remote/kestros-bench-remote" "$fbport" "$served" "$webport" $fast

echo "# two workstations posting at the same moments"
KESTROS_BENCH_PASSWORD=$(sysdba_password) \
  "$build/bench/postrace/kestros-bench-postrace" "$fbport" "$fbdir/db/postrace" "$webport" $fast
