#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestros::webserver {

// The host a Firebird connection string makes the client connect to, when it
// goes through a database server - which checks the user and password -
// rather than opening a file in this process: "host:path", "host/port:path",
// "[ipv6]/port:path" or "inet://host[:port]/path" (the brackets of an IPv6
// address are not part of the host). A single letter before the colon is a
// Windows drive, not a host; plain paths, aliases, "xnet://" and
// "\\host\path" are not served through a TCP server either: nullopt.
//
// This gives requests a clear refusal; the guarantee that nothing is opened
// in-process is that a server without --embedded attaches with the remote
// provider alone.
std::optional<std::string> databaseServerHost(std::string_view connectionString);

inline bool namesDatabaseServer(std::string_view connectionString) {
    return databaseServerHost(connectionString).has_value();
}

} // namespace kestros::webserver
