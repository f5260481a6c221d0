#!/usr/bin/env bash
# Starts or stops the wine server of the tests' wine prefix:
#   wine-server.sh start PREFIX [offscreen] | stop PREFIX
# A wine program starts a server when none runs, and that server inherits the
# program's output pipe: ctest then waits for it after every test, or for
# ever when it is kept. Started here, away from ctest's pipes, one server
# serves every test of the run.
set -euo pipefail
action=$1
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case $action in
  start)
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1
    # The first program makes the prefix (some seconds); later ones start warm.
    wine cmd /c exit </dev/null >/dev/null 2>&1
    if [ "${3:-}" = offscreen ]; then
      # Wine hands no QT_ variable of ours to its programs: they go into the
      # prefix's own environment. The offscreen platform reads fonts from a
      # folder only; Liberation Sans stands in for Arial as on Linux.
      for setting in QT_QPA_PLATFORM=offscreen 'QT_QPA_FONTDIR=Z:\usr\share\fonts\truetype\liberation'; do
        wine reg add 'HKCU\Environment' /v "${setting%%=*}" /d "${setting#*=}" /f </dev/null >/dev/null 2>&1
      done
    fi
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
  *)
    echo "usage: $0 start|stop PREFIX" >&2
    exit 2
    ;;
esac
