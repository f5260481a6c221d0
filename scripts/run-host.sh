#!/usr/bin/env bash
# Abre o qnv-host com a janela do Kestros no razão de hoje dos bancos de
# demonstração, criando-os antes quando faltam.
#
#   scripts/run-host.sh [--build PASTA] [--data PASTA] [--screenshot ARQUIVO.png]
#                       [--multi-tier] [-- opções do qnv-host]
#
#   --build PASTA        a pasta de build do CMake (padrão: $KESTROS_BUILD_DIR, senão ./build)
#   --data PASTA         onde ficam os bancos de demonstração e os arquivos do host
#                        (padrão: $KESTROS_DEMO_DIR, senão <build>/demo)
#   --screenshot ARQUIVO grava também um PNG da janela (sempre feito sem tela)
#   --multi-tier         modo multicamadas: inicia o qnv-webserver em loopback sobre
#                        os bancos de demonstração, abre a janela através dele e
#                        para o servidor quando a janela fecha
#
# A configuração do host é escrita só quando ainda não existe, e nunca por
# cima de uma que o usuário editou: <data>/qnv/Bin/QNV.ini no modo local,
# <data>/qnv/Bin/QNV-multitier.ini no multicamadas (o servidor usa a porta do
# URLBase dela). O script diz qual usa. Sem tela, o host roda sob o Xvfb
# (ou na plataforma offscreen do Qt, se QT_QPA_PLATFORM=offscreen), grava a
# imagem, imprime o caminho dela e sai.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KESTROS_BUILD_DIR:-$root/build}
data=${KESTROS_DEMO_DIR:-}
screenshot=
multitier=0
host_args=()

usage() { awk 'NR == 1 { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "${BASH_SOURCE[0]}"; }
fail() { echo "run-host.sh: $*" >&2; exit 1; }

while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=${2:?--build precisa de uma pasta}; shift 2 ;;
    --data) data=${2:?--data precisa de uma pasta}; shift 2 ;;
    --screenshot) screenshot=${2:?--screenshot precisa de um arquivo}; shift 2 ;;
    --multi-tier) multitier=1; shift ;;
    --) shift; host_args=("$@"); break ;;
    -h|--help) usage; exit 0 ;;
    *) echo "run-host.sh: argumento desconhecido: $1" >&2; exit 2 ;;
  esac
done

build=$(cd "$build" 2>/dev/null && pwd) || fail "pasta de build inexistente; configure e compile antes"
data=${data:-$build/demo}
host=$build/host/qnv-host
webserver=$build/webserver/qnv-webserver
demo_tool=$build/schema/kestros-demo-data
needed=("$host" "$demo_tool")
[ "$multitier" = 1 ] && needed+=("$webserver")
for exe in "${needed[@]}"; do
  [ -x "$exe" ] || fail "$exe não existe; rode: cmake --build $build"
done

mkdir -p "$data"
data=$(cd "$data" && pwd)
databases=$data/databases
home=$data/qnv                       # faz o papel de C:\QNV
mkdir -p "$home/Bin" "$home/host" "$home/firebird-lock"
export FIREBIRD_LOCK=${FIREBIRD_LOCK:-$home/firebird-lock}

if [ ! -f "$databases/suporte.fdb" ] || [ ! -f "$databases/kestros_borvex.fdb" ]; then
  echo "Criando os bancos de demonstração em $databases" >&2
  # Um conjunto pela metade é substituído inteiro.
  "$demo_tool" --out "$databases" --force >&2
fi

# A free loopback port for a new multi-tier configuration.
free_port() {
  local port
  for port in $(seq 8090 8190); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  fail "nenhuma porta livre entre 8090 e 8190 para o qnv-webserver"
}

# The host's settings: the module's start-up keys, the multi-tier ones and the host's own.
write_settings() {
  local file=$1 active=$2 url=$3
  cat > "$file" <<INI
[General]
StoreDefault=BORVEX
DBSuporte=$databases/suporte.fdb
WebServerActive=$active
URLBase=$url

[Host]
MainDatabase=$databases/kestros_borvex.fdb
UserName=SYSDBA
Password=masterkey
INI
}

if [ "$multitier" = 1 ]; then
  ini=$home/Bin/QNV-multitier.ini
else
  ini=$home/Bin/QNV.ini
fi
if [ -f "$ini" ]; then
  echo "Configuração do host: $ini (a existente, não foi alterada)" >&2
else
  if [ "$multitier" = 1 ]; then
    write_settings "$ini" 1 "http://127.0.0.1:$(free_port)"
  else
    write_settings "$ini" 0 "http://127.0.0.1:8090"
  fi
  echo "Configuração do host: $ini (nova; apague-a para voltar ao padrão)" >&2
fi

export QNV_HOME=$home
export QNV_INI=$ini
export QNV_HOST_DIR=$home/host   # TempData e QNVError.log ficam aqui
# The demo is a Brazilian workstation unless the user's own locale says otherwise.
case "${LC_ALL:-${LANG:-}}" in
  ""|C|POSIX|C.UTF-8|C.utf8) export LANG=pt_BR.UTF-8 LC_ALL= ;;
esac

webpid=
stop_webserver() {
  [ -n "$webpid" ] || return 0
  kill -TERM "$webpid" 2>/dev/null || return 0
  for _ in $(seq 1 100); do
    kill -0 "$webpid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$webpid" 2>/dev/null || true
  wait "$webpid" 2>/dev/null || true
  echo "qnv-webserver parado" >&2
  webpid=
}
trap stop_webserver EXIT

args=(--open Kestros)
if [ "$multitier" = 1 ]; then
  # The server listens where the configuration says, when that is this machine.
  url=$(sed -n 's/^URLBase=\(.*\)$/\1/p' "$ini" | tr -d '\r' | head -n 1)
  port=$(printf '%s\n' "$url" | sed -n 's#^http://\(127\.0\.0\.1\|localhost\):\([0-9]\{1,5\}\)/\{0,1\}$#\2#p')
  [ -n "$port" ] || fail "o URLBase de $ini ($url) não é http://127.0.0.1:PORTA; corrija-o ou apague o arquivo"
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    fail "a porta $port do URLBase de $ini já está em uso"
  fi
  "$webserver" --embedded --listen 127.0.0.1 --port "$port" >"$home/webserver.log" 2>&1 &
  webpid=$!
  for _ in $(seq 1 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    kill -0 "$webpid" 2>/dev/null || { cat "$home/webserver.log" >&2; webpid=; fail "o qnv-webserver não iniciou"; }
    sleep 0.1
  done
  echo "qnv-webserver em $url (registro em $home/webserver.log)" >&2
  # Multi-tier start-up runs no query; the demo shows today's ledger all the same.
  args+=(--click BtConsultar)
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  screenshot=${screenshot:-$home/kestros-window.png}
  args+=(--screenshot "$screenshot" --quit)
  # Qt's offscreen platform needs no X server.
  if [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
    command -v xvfb-run >/dev/null || fail "sem tela e sem xvfb-run"
    xvfb-run -a -s "-screen 0 1280x800x24" "$host" "${args[@]}" "${host_args[@]}"
    exit
  fi
elif [ -n "$screenshot" ]; then
  args+=(--screenshot "$screenshot")
fi
"$host" "${args[@]}" "${host_args[@]}"
