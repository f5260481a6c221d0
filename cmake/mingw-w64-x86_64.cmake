# Cross build for 64-bit Windows with Debian's mingw-w64 (posix thread model,
# so std::thread and std::mutex work). KESTROS_MINGW_PREFIX names the folder
# where scripts/windows/third-party.sh installed Qt and the other libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KESTROS_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KESTROS_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KESTROS_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KESTROS_MINGW_TRIPLE}-windres)

if(NOT KESTROS_MINGW_PREFIX AND DEFINED ENV{KESTROS_MINGW_PREFIX})
  set(KESTROS_MINGW_PREFIX "$ENV{KESTROS_MINGW_PREFIX}")
endif()
# try_compile projects see the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KESTROS_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${KESTROS_MINGW_TRIPLE} ${KESTROS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the test programs under wine.
find_program(KESTROS_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KESTROS_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTROS_WINE})
endif()

# zlib into the DLL itself: one file less to ship.
set(ZLIB_USE_STATIC_LIBS ON)
# pkg-config answers for the cache's libraries only, never for the machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${KESTROS_MINGW_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
