# Sourced by the runs of a host that is no Qt program (tests/host/glib-host,
# tests/windows/win32-host): the demo databases, the snapshots a host writes
# before it opens a module, and a display of their own. The caller sets
# `set -euo pipefail` and calls stop_started on exit.

started_pids=()
stop_started() {
  local p
  for p in "${started_pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
}

fail() { echo "${0##*/}: $*" >&2; exit 1; }

# host_world LINUX_BUILD WORK: WORK made afresh (its full path in $work), the
# demo databases in $db and the host's snapshots in $host_dir/TempData, as
# the host writes them in local mode.
host_world() {
  local linux=$1
  rm -rf "$2" && mkdir -p "$2"
  work=$(cd "$2" && pwd)
  db=$work/databases
  host_dir=$work/host
  "$linux/schema/kestros-demo-data" --out "$db" --force >"$work/demo-data.log" 2>&1 || {
    cat "$work/demo-data.log" >&2; fail "os bancos de demonstração não foram criados"; }
  mkdir -p "$work/linux/Bin" "$host_dir"
  cat > "$work/linux/Bin/QNV.ini" <<INI
[General]
StoreDefault=BORVEX
DBSuporte=$db/suporte.fdb

[Host]
MainDatabase=$db/kestros_borvex.fdb
UserName=SYSDBA
Password=masterkey
INI
  QNV_INI=$work/linux/Bin/QNV.ini QNV_HOST_DIR=$host_dir QT_QPA_PLATFORM=offscreen FIREBIRD_LOCK=$work/lock \
    "$linux/host/qnv-host" --screenshot "$work/snapshots.png" --quit >"$work/snapshots.log" 2>&1 ||
    { cat "$work/snapshots.log" >&2; fail "o qnv-host não gravou os arquivos de cache"; }
  [ -f "$host_dir/TempData/seg07.data" ] && [ -f "$host_dir/TempData/seg13.data" ] ||
    fail "faltam seg07.data e seg13.data em $host_dir/TempData"
}

# own_display WORK: an Xvfb of its own, in $display. Xvfb picks a free
# display number itself, so runs side by side never share one.
own_display() {
  local work=$1
  : > "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  started_pids+=($!)
  for _ in $(seq 200); do
    if [ -s "$work/display" ]; then
      display=:$(tr -d '[:space:]' < "$work/display")
      return 0
    fi
    kill -0 "${started_pids[-1]}" 2>/dev/null || break
    sleep 0.05
  done
  cat "$work/xvfb.log" >&2
  fail "o Xvfb não iniciou"
}
