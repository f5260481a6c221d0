#pragma once

#include <firebird/Interface.h>
#include <ibase.h>

namespace kestros::fb {

// The Firebird client library's entry points that we call, all in one table.
// The library is found and loaded the first time one is needed, not when the
// program starts: a workstation that only works through the web server needs
// no Firebird client at all.
struct ClientEntryPoints {
    decltype(&Firebird::fb_get_master_interface) getMasterInterface = nullptr;
    decltype(&::isc_sqlcode) sqlCode = nullptr;
    decltype(&::fb_sqlstate) sqlState = nullptr;
    decltype(&::fb_shutdown_callback) shutdownCallback = nullptr;
    decltype(&::fb_shutdown) shutdown = nullptr;
};

// The file name the client library is looked for by: "fbclient.dll" on
// Windows, "libfbclient.so.2" elsewhere. $KESTROS_FBCLIENT, when set, names
// another file (a full path, say, for a client outside the system's search).
const char* defaultClientLibraryName();

// The loaded table. The first call loads the library; when that fails it
// throws DatabaseError with a Portuguese message that names the library and
// says why, and the next call tries again. Thread-safe.
const ClientEntryPoints& client();

// Whether some call has loaded the library (no attempt is made here).
bool clientLoaded() noexcept;

} // namespace kestros::fb
