#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Kestros needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  # Firebird: client library and headers, the embedded engine, tools, and the
  # server that the login and wrong-password tests talk to.
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  # Qt 6 widgets and printing, and Qt's translations of its own dialogs.
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev qt6-translations-l10n
  # The ledger window's chart of the balance (Qt Charts needs the OpenGL
  # modules' CMake files to be found).
  qt6-charts-dev libqt6opengl6-dev
  # Compression, HTTP client and server; OpenSSL for the server's HTTPS (the
  # library Debian builds cpp-httplib with) and its command line for the
  # certificates the TLS tests make; the system's authorities, which the
  # module's HTTPS trusts besides WebServerCAFile.
  zlib1g-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev openssl ca-certificates
  # Tests and benchmarks; Python runs the check of the layers' includes.
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev python3
  tinyproxy xvfb xauth
  # The date sweep runs the tests that depend on the day under other days.
  faketime
  # Reports: Liberation Sans has Arial's metrics, so layouts measure as
  # designed; pdftotext and pdffonts read back the PDF we write.
  fonts-liberation fontconfig poppler-utils
  # Report exports: spreadsheets and multi-page TIFF, and the readers the
  # tests open them with (openpyxl, tiffinfo, LibreOffice headless).
  libxlsxwriter-dev libtiff-dev libtiff-tools qt6-image-formats-plugins python3-openpyxl
  # A large PDF is written in parts on several threads and joined with qpdf's
  # library; its command line checks the joined file in the tests.
  libqpdf-dev qpdf
  libreoffice-writer-nogui libreoffice-calc-nogui
  # Printing tests run a private print scheduler with a PDF queue.
  cups printer-driver-cups-pdf
  # The size of a host's X window; the host test on a GLib loop.
  libxcb1-dev libglib2.0-dev libx11-dev
  # The Windows build (scripts/build-windows.sh): mingw-w64 with the posix
  # thread model, mingw's zlib, the source packages its libraries build from,
  # and wine to run its tests.
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
  libz-mingw-w64-dev dpkg-dev wine wine64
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
# A fresh font cache now, or the first Qt program after a font install spends
# half a minute building it.
if command -v fc-cache >/dev/null; then fc-cache -f >/dev/null; fi
