#pragma once

#include <string>
#include <string_view>

namespace kestros::remote {

// The parts of an address the module checks before it sends anything.
struct ServerAddress {
    std::string scheme; // "http" or "https", lower case
    std::string host;   // as the URL parser gives it: "[::1]" for IPv6
    bool https() const { return scheme == "https"; }
};

// Reads the address of a request. Only http and https are taken; a text with
// blanks, control bytes or no host is refused with an HttpError (Kind::Refused)
// that names URLBase, since that is where the address comes from.
ServerAddress parseServerAddress(std::string_view url);

// The host part of a proxy setting ("proxy.local", "proxy:3128" or
// "http://proxy"); empty when there is none to be found.
std::string proxyHostOf(std::string_view proxy);

// Whether a host is this machine: "localhost", 127.0.0.0/8 or ::1 (also as an
// IPv4-mapped address). A name that only resolves to loopback does not count.
bool isLoopbackHost(std::string_view host);

// The address as it may be shown and logged: without "user:password@" and
// with control bytes as "?".
std::string shownAddress(std::string_view url);

// Plain HTTP carries the database password in the clear. Throws HttpError
// (Kind::Refused) when a request in plain HTTP would leave this machine (its
// host, or the proxy it goes through, is another one or cannot be read) and
// the settings do not allow it.
void checkPlainHttpAllowed(const ServerAddress& address, bool usesProxy, std::string_view proxyHost,
                           bool allowPlainHttp, std::string_view url);

} // namespace kestros::remote
