#!/usr/bin/env bash
# Builds the third-party libraries of the Windows build once, with Debian's
# mingw-w64, from Debian's own source packages, into a cache folder outside
# the clone, and prints that folder's prefix. The folder's name carries every
# version that goes into it, so a clean clone reuses it and a new version
# builds beside it.
#   KESTROS_MINGW_CACHE  the cache root (default /var/cache/kestros-mingw when
#                        writable, else ~/.cache/kestros-mingw)
#   KESTROS_JOBS         parallel jobs (default: every core)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${KESTROS_JOBS:-$(nproc)}

if [ -n "${KESTROS_MINGW_CACHE:-}" ]; then
  cache=$KESTROS_MINGW_CACHE
elif mkdir -p /var/cache/kestros-mingw 2>/dev/null && [ -w /var/cache/kestros-mingw ]; then
  cache=/var/cache/kestros-mingw
else
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/kestros-mingw
fi
mkdir -p "$cache"

# The source packages match the host's own Qt tools and Debian's headers.
installed() { dpkg-query -W -f='${Version}' "$1"; }
qt_version=$(installed qt6-base-dev)
charts_version=$(installed qt6-charts-dev)
jpeg_version=$(installed libjpeg62-turbo-dev)
qpdf_version=$(installed libqpdf-dev)
curl_version=$(installed libcurl4-openssl-dev)
xlsx_version=$(installed libxlsxwriter-dev | sed 's/+b[0-9]*$//')
tiff_version=$(installed libtiff-dev)
gtest_version=$(installed libgtest-dev)
fb_version=$(installed firebird-dev)
gcc_version=$(x86_64-w64-mingw32-g++-posix -dumpversion)
# Bump when a recipe below changes what it builds.
recipe=3
key="r$recipe-gcc$gcc_version-qt$qt_version-charts$charts_version-curl$curl_version-xlsx$xlsx_version-tiff$tiff_version-jpeg$jpeg_version-qpdf$qpdf_version-gtest$gtest_version-fb$fb_version"
key=${key//[^A-Za-z0-9.+_-]/_}
prefix=$cache/$key
work=$cache/work
mkdir -p "$prefix" "$work"
# Two builds at once (a developer's and CI's) wait for each other here.
exec 9>"$cache/.lock"
flock 9

log() { echo "third-party: $*" >&2; }

# Source packages through a private apt configuration: deb-src lines made
# from the machine's own sources, so the machine's apt set-up stays as it is.
apt_dir=$cache/apt
apt_opts=()
apt_source() {
  local package=$1 version=$2 into=$3
  if [ ${#apt_opts[@]} -eq 0 ]; then
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.d"
    rm -f "$apt_dir/sources.d/"*
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f" > "$apt_dir/sources.d/$(basename "$f")"
    done
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > "$apt_dir/sources.d/sources.list"
    fi
    apt_opts=(-o "Dir::Etc::sourcelist=/dev/null" -o "Dir::Etc::sourceparts=$apt_dir/sources.d"
              -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -q)
    apt-get "${apt_opts[@]}" update >&2
  fi
  rm -rf "$into" && mkdir -p "$into"
  (cd "$into" && apt-get "${apt_opts[@]}" source "$package=$version" >&2)
}
# The unpacked source folder of a package fetched by apt_source.
source_dir() { find "$1" -mindepth 1 -maxdepth 1 -type d | head -n1; }

cmake_cross() {
  cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKESTROS_MINGW_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release "$@" >&2
}

step() { [ -f "$prefix/.done-$1" ]; }
done_step() { touch "$prefix/.done-$1"; }

if ! step firebird-headers; then
  # The client's API is header-only for us: the library is loaded at run time.
  mkdir -p "$prefix/include"
  cp -r /usr/include/firebird "$prefix/include/"
  for h in ibase.h iberror.h ib_util.h; do cp "/usr/include/$h" "$prefix/include/" 2>/dev/null || true; done
  done_step firebird-headers
fi

if ! step zlib; then
  # Packaged for mingw: libz-mingw-w64-dev installs it under /usr/x86_64-w64-mingw32.
  test -f /usr/x86_64-w64-mingw32/include/zlib.h || { log "libz-mingw-w64-dev is missing"; exit 1; }
  done_step zlib
fi

# build_package STEP SOURCE_PACKAGE VERSION CMAKE_OPTIONS...: a Debian source
# package (or, with SOURCE_PACKAGE a folder, the sources there) configured
# for mingw, built and installed into the prefix; its work folders go after.
# $build_target and $install_components, when set, narrow the build and the
# install to what we use.
build_package() {
  local name=$1 package=$2 version=$3 src
  shift 3
  log "$name $version"
  if [ -d "$package" ]; then
    src=$package
  else
    apt_source "$package" "$version" "$work/$name-src"
    src=$(source_dir "$work/$name-src")
  fi
  rm -rf "$work/$name-build"
  cmake_cross -S "$src" -B "$work/$name-build" "$@"
  cmake --build "$work/$name-build" -j"$jobs" ${build_target:+--target "$build_target"} >&2
  if [ -n "${install_components:-}" ]; then
    local component
    for component in $install_components; do
      cmake --install "$work/$name-build" --component "$component" >&2
    done
  else
    cmake --install "$work/$name-build" >&2
  fi
  rm -rf "$work/$name-build" "$work/$name-src"
  done_step "$name"
}

step gtest || build_package gtest /usr/src/googletest "$gtest_version" -Dgtest_disable_pthreads=OFF -DBUILD_GMOCK=ON

# Static, HTTP only, through Windows' own TLS (Schannel) and certificate
# store: nothing else to ship. The module inflates replies itself.
step curl || build_package curl curl "$curl_version" \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
  -DHTTP_ONLY=ON -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF \
  -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF \
  -DCURL_DISABLE_LDAP=ON -DENABLE_UNICODE=ON

if ! step xlsxwriter; then
  # The build installs no pkg-config file; ours says what a static link needs.
  mkdir -p "$prefix/lib/pkgconfig"
  cat > "$prefix/lib/pkgconfig/xlsxwriter.pc" <<PC
prefix=$prefix
Name: xlsxwriter
Description: libxlsxwriter, static, for mingw
Version: ${xlsx_version%%-*}
Cflags: -I\${prefix}/include
Libs: -L\${prefix}/lib -lxlsxwriter -lz
PC
  build_package xlsxwriter libxlsxwriter "$xlsx_version" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DUSE_SYSTEM_MINIZIP=OFF
fi

# Static; the exports write Group 4, LZW and deflate (with mingw's zlib).
step tiff || build_package tiff tiff "$tiff_version" \
  -DBUILD_SHARED_LIBS=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF \
  -Dcxx=OFF -Dzlib=ON -Dlibdeflate=OFF -Dpixarlog=OFF -Djpeg=OFF -Dold-jpeg=OFF -Djbig=OFF \
  -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF

# qpdf, which joins the parts of a large PDF, reads JPEG: libjpeg-turbo,
# static, without its assembly (no NASM here).
step jpeg || build_package jpeg libjpeg-turbo "$jpeg_version" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
# Static, with its own crypto; the library alone, without its command-line
# tools. Its header checks fail when cross-compiling (mingw has both headers),
# and its pkg-config file names zlib and libjpeg only for a static link, which
# pkg-config is not asked for: ours names them outright.
if ! step qpdf; then
  build_target=libqpdf install_components=dev build_package qpdf qpdf "$qpdf_version" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DREQUIRE_CRYPTO_NATIVE=ON -DUSE_IMPLICIT_CRYPTO=OFF \
    -DBUILD_DOC=OFF -DINSTALL_EXAMPLES=OFF -DINSTALL_MANUAL=OFF \
    -DZLIB_LIB_PATH=/usr/x86_64-w64-mingw32/lib/libz.a -DHAVE_STDINT_H=1 -DHAVE_INTTYPES_H=1
  sed -i -e '/^Requires.private:/d' -e 's/^Libs: \(.*\)-lqpdf$/Libs: \1-lqpdf -ljpeg -lz/' "$prefix/lib/pkgconfig/libqpdf.pc"
fi

# Against Debian's own Qt host tools (moc, rcc, uic of the same version).
# Only Core, Gui, Widgets, PrintSupport and Test, the Windows platform
# plug-in, the offscreen one the tests run on (it needs FreeType) and the
# image formats; what the module never uses stays off.
step qtbase || build_package qtbase qt6-base "$qt_version" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no \
  -DFEATURE_vulkan=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF \
  -DFEATURE_sessionmanager=OFF -DFEATURE_system_freetype=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF \
  -DFEATURE_androiddeployqt=OFF -DFEATURE_macdeployqt=OFF -DFEATURE_windeployqt=OFF

# The ledger window's chart; without OpenGL, which qtbase leaves out.
step qtcharts || build_package qtcharts qt6-charts "$charts_version" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DCMAKE_PREFIX_PATH="$prefix" \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF

echo "$prefix"
