#!/usr/bin/env bash
# Runs the soak benchmark: starts a private Firebird server and qnv-webserver,
# both on loopback, puts a 100,000-row ledger on the server and prints the
# figures as "name: value" lines. The benchmark kills the Firebird server
# (SIGKILL) and starts it again in its second part.
#
#   bench/soak/run.sh BUILD_DIR DATA_DIR
#
# DATA_DIR/ledger-100000.fdb is generated with kestros-demo-data when missing
# (bench/run makes it too). BENCH_FAST=1 runs 10 s instead of 60. Needs root
# (the server runs as user firebird) and port 127.0.0.1:$BENCH_SOAK_FB_PORT
# (default 3072).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/bench/common/server-steps.sh"
build=$(cd "${1:?build folder}" && pwd)
mkdir -p "${2:?data folder}"
data=$(cd "$2" && pwd)
fbport=${BENCH_SOAK_FB_PORT:-3072}
fbdir=$data/soak-fb

ledger=$data/ledger-100000.fdb
mkdir -p "$data/lock"
export FIREBIRD_LOCK=$data/lock
ensure_large_ledger "$build" "$ledger" 100000

seconds=(--seconds 60 --outage-seconds 20)
if [ "${BENCH_FAST:-0}" = 1 ]; then seconds=(--seconds 10 --outage-seconds 12); fi

webpid=
trap 'stop_servers "$fbdir"' EXIT

start_firebird "$fbdir" "$fbport"
# A fresh copy each run: the soak adds its own table of entries.
served=$fbdir/db/soak.fdb
cp "$ledger" "$served"
chown firebird:firebird "$served"

start_webserver "$build" "$fbdir" --quiet

KESTROS_BENCH_PASSWORD=$(sysdba_password) \
  "$build/bench/soak/kestros-bench-soak" "$firebird_server_script" "$fbdir" "$fbport" "$served" "$webport" "$webpid" "${seconds[@]}"
