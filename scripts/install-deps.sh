#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Kestros needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  # Firebird: client library and headers, the embedded engine, tools, and the
  # server that the login and wrong-password tests talk to.
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  # Qt 6 widgets and printing.
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev
  # Compression, HTTP client and server; OpenSSL for the server's HTTPS (the
  # library Debian builds cpp-httplib with) and its command line for the
  # certificates the TLS tests make; the system's authorities, which the
  # module's HTTPS trusts besides WebServerCAFile.
  zlib1g-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev openssl ca-certificates
  # Tests and benchmarks; Python runs the check of the layers' includes.
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev python3
  tinyproxy xvfb xauth
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
