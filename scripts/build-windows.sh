#!/usr/bin/env bash
# Builds Kestros.dll for 64-bit Windows with Debian's mingw-w64, and the zip a
# Windows workstation unpacks beside the host application.
#   scripts/build-windows.sh [--build PASTA] [--no-tests] [--linux-build PASTA]
# The third-party libraries come from the cache that scripts/windows/third-party.sh
# builds when missing (once per set of versions). The zip is
# PASTA/Kestros-windows-x64.zip; the tests, which run under wine, are
# `ctest` in PASTA (scripts/test.sh runs them); with --linux-build, the
# end-to-end run of the Win32 host takes the web server and the demo data from
# that Linux build.
#   KESTROS_WINDOWS_BUILD  the default build folder (build-windows/ in the checkout)
#   KESTROS_JOBS           parallel jobs (default: every core)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTROS_WINDOWS_BUILD:-$root/build-windows}
tests=ON
linux_build=
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=${2:?--build precisa de uma pasta}; shift 2 ;;
    --no-tests) tests=OFF; shift ;;
    --linux-build) linux_build=$(cd "${2:?--linux-build precisa de uma pasta}" && pwd); shift 2 ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "opção desconhecida: $1" >&2; exit 2 ;;
  esac
done
jobs=${KESTROS_JOBS:-$(nproc)}
mkdir -p "$build"
build=$(cd "$build" && pwd)

bash "$root/scripts/install-deps.sh"
prefix=$(bash "$root/scripts/windows/third-party.sh")

# Optimised as the Linux build is, without debugging symbols: the zip ships
# none, and the links are far quicker without them. (-O3 makes GCC 12 warn
# falsely inside its own string code.)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DKESTROS_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DKESTROS_MINGW_PREFIX="$prefix" \
  -DKESTROS_BUILD_TESTS=$tests -DKESTROS_LINUX_BUILD="$linux_build" >/dev/null
cmake --build "$build" -j"$jobs"

# The zip: what bin/ holds for a workstation (kestros-zip.txt), no tests, the
# libraries without their symbol tables.
zip=$build/Kestros-windows-x64.zip
stage=$build/zip
rm -rf "$zip" "$stage"
mkdir -p "$stage"
mapfile -t files < "$build/kestros-zip.txt"
(cd "$build/bin" && cp --parents "${files[@]}" "$stage/")
find "$stage" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
(cd "$stage" && cmake -E tar cf "$zip" --format=zip -- "${files[@]}")
echo "$zip"
