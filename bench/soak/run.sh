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
build=$(cd "${1:?build folder}" && pwd)
mkdir -p "${2:?data folder}"
data=$(cd "$2" && pwd)
fbport=${BENCH_SOAK_FB_PORT:-3072}
fbdir=$data/soak-fb
script=$root/tests/support/firebird-server.sh

ledger=$data/ledger-100000.fdb
mkdir -p "$data/lock"
export FIREBIRD_LOCK=$data/lock
if [ ! -f "$ledger" ]; then
  "$build/schema/kestros-demo-data" --large-ledger "$ledger" --rows 100000 >&2
fi

seconds=(--seconds 60 --outage-seconds 20)
if [ "${BENCH_FAST:-0}" = 1 ]; then seconds=(--seconds 10 --outage-seconds 12); fi

webpid=
cleanup() {
  [ -n "$webpid" ] && kill "$webpid" 2>/dev/null && wait "$webpid" 2>/dev/null
  bash "$script" stop "$fbdir" >/dev/null 2>&1 || true
}
trap cleanup EXIT

bash "$script" start "$fbdir" "$fbport" >&2
# A fresh copy each run: the soak adds its own table of entries.
served=$fbdir/db/soak.fdb
cp "$ledger" "$served"
chown firebird:firebird "$served"

"$build/webserver/qnv-webserver" --port 0 --quiet >"$fbdir/webserver.out" 2>"$fbdir/webserver.err" &
webpid=$!
webport=
for _ in $(seq 1 100); do
  webport=$(sed -n 's|.*127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$fbdir/webserver.out")
  [ -n "$webport" ] && break
  sleep 0.05
done
[ -n "$webport" ] || { echo "qnv-webserver did not start:" >&2; cat "$fbdir/webserver.err" >&2; exit 1; }

KESTROS_BENCH_PASSWORD=$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/firebird/3.0/SYSDBA.password) \
  "$build/bench/soak/kestros-bench-soak" "$script" "$fbdir" "$fbport" "$served" "$webport" "$webpid" "${seconds[@]}"
