#pragma once

#include <chrono>
#include <string>

namespace kestros::remote {

// How long the module waits for the application web server, and how it checks
// whom it talks to. The window is blocked for as long as an exchange lasts, so
// every exchange has an end: a server that does not accept the connection, or
// that stops answering half-way, becomes an error the user can read.
struct TransportSettings {
    static constexpr std::chrono::seconds kDefaultConnectTimeout{15};
    static constexpr std::chrono::seconds kDefaultTimeout{300};

    // Setting up the connection: TCP, the proxy and the TLS handshake.
    std::chrono::seconds connectTimeout = kDefaultConnectTimeout;
    // The whole exchange, from the connection to the reply's last byte.
    std::chrono::seconds timeout = kDefaultTimeout;
    // Certificates (PEM) trusted for HTTPS besides the system's own, for a server
    // whose certificate comes from the company's own authority. Empty: none.
    std::string caFile;
    // Plain HTTP to another machine sends the database password in the clear,
    // so it is refused unless the settings allow it for a trusted network.
    bool allowPlainHttp = false;

    friend bool operator==(const TransportSettings&, const TransportSettings&) = default;
};

} // namespace kestros::remote
