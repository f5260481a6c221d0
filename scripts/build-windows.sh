#!/usr/bin/env bash
# Builds Kestros.dll for 64-bit Windows with Debian's mingw-w64, and the zip a
# Windows workstation unpacks beside the host application.
#   scripts/build-windows.sh [--build PASTA] [--no-tests]
# The third-party libraries come from the cache that scripts/windows/third-party.sh
# builds when missing (once per set of versions). The zip is
# PASTA/Kestros-windows-x64.zip; the tests, which run under wine, are
# `ctest` in PASTA (scripts/test.sh runs them).
#   KESTROS_WINDOWS_BUILD  the default build folder (build-windows/ in the checkout)
#   KESTROS_JOBS           parallel jobs (default: every core)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTROS_WINDOWS_BUILD:-$root/build-windows}
tests=ON
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=${2:?--build precisa de uma pasta}; shift 2 ;;
    --no-tests) tests=OFF; shift ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "opção desconhecida: $1" >&2; exit 2 ;;
  esac
done
jobs=${KESTROS_JOBS:-$(nproc)}

bash "$root/scripts/install-deps.sh"
prefix=$(bash "$root/scripts/windows/third-party.sh")

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROS_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DKESTROS_MINGW_PREFIX="$prefix" \
  -DKESTROS_BUILD_TESTS=$tests "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$jobs"

# The zip: what bin/ holds for a workstation (kestros-zip.txt), no tests.
zip=$build/Kestros-windows-x64.zip
rm -f "$zip"
(cd "$build/bin" && mapfile -t files < "$build/kestros-zip.txt" &&
  cmake -E tar cf "$zip" --format=zip -- "${files[@]}")
echo "$zip"
