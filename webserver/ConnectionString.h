#pragma once

#include <string_view>

namespace kestros::webserver {

// Whether a Firebird connection string goes through a database server - which
// checks the user and password - rather than opening a file in this process:
// "host:path", "host/port:path", "[ipv6]/port:path" or "inet://...". A single
// letter before the colon is a Windows drive, not a host; plain paths, aliases,
// "xnet://" and "\\host\path" are not served through a TCP server either.
//
// This gives requests a clear refusal; the guarantee itself is that a server
// without --embedded attaches with the remote provider alone.
bool namesDatabaseServer(std::string_view connectionString);

} // namespace kestros::webserver
