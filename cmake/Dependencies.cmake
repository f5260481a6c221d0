# Firebird: only the headers. The client library is loaded at run time, when
# first needed (data/fb/FbClient.h), so nothing links it.
find_path(FIREBIRD_INCLUDE_DIR firebird/Interface.h REQUIRED)
add_library(Firebird::headers INTERFACE IMPORTED)
set_target_properties(Firebird::headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${FIREBIRD_INCLUDE_DIR}")

find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
