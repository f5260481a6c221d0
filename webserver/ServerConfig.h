#pragma once

#include "data/table/Error.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kestros::webserver {

struct ServerConfig {
    std::string listen = "127.0.0.1";
    int port = 8080;                          // 0: any free port
    std::string moduleName = "iqnvwebserver.dll"; // the path segment before "/sql" and "/login"
    // Open database files in this process, where Firebird checks no password.
    // For demos and tests only: the server then listens on loopback alone.
    bool embedded = false;
    std::size_t maxBodyBytes = 4 * 1024 * 1024;
    int threads = 16;                         // requests served at once
    int compressionLevel = 1;                 // zlib level of compressed replies
    bool wireCrypt = true;                    // Firebird wire encryption towards the database server
    // The database servers a "db" may name (--allow-db-host); empty: the
    // defaults of allowedDatabaseHosts().
    std::vector<std::string> allowedDatabaseHosts;
    std::size_t maxIdleAttachments = 64;
    std::chrono::seconds idleTimeout{60};
    // Statements each attachment keeps prepared for when their text comes again.
    std::size_t statementsPerAttachment = 16;
    bool quiet = false;                       // no line per request in the log

    // Client connections: how many at once, how long one may wait for its
    // next request, how long a request may take to arrive whole (and a TLS
    // handshake to finish), how long a write may wait for the client.
    std::size_t maxConnections = 256;
    // From one client address; 0: a quarter of maxConnections (at least 1).
    std::size_t maxConnectionsPerClient = 0;
    // Balancers whose X-Forwarded-For names each request's client (--trusted-proxy).
    std::vector<std::string> trustedProxies;
    std::chrono::seconds keepAliveTimeout{5};
    // From a request's first byte to the end of its head (and a TLS handshake).
    std::chrono::seconds headerTimeout{10};
    std::chrono::seconds requestTimeout{30};
    std::chrono::seconds writeTimeout{10};
    // On SIGTERM or SIGINT, how long requests in flight get to finish before
    // they are cut (and their transactions rolled back).
    std::chrono::seconds shutdownGrace{10};

    // HTTPS: the server's certificate (PEM, the chain after it) and its private
    // key (PEM, without a passphrase). Both or neither.
    std::string tlsCertificate;
    std::string tlsKey;
    // Plain HTTP on an address other than loopback: every request carries a
    // database password, so this needs saying explicitly.
    bool insecureHttp = false;

    bool tls() const { return !tlsCertificate.empty(); }
    std::size_t connectionsPerClient() const {
        return maxConnectionsPerClient != 0 ? maxConnectionsPerClient : std::max<std::size_t>(1, maxConnections / 4);
    }
    std::string scheme() const { return tls() ? "https" : "http"; }
};

// Whether `address` (as given to --listen) is a loopback address.
bool isLoopbackAddress(const std::string& address);

// Throws ConfigError when the settings contradict each other (embedded access
// on anything but loopback, plain HTTP off loopback without --insecure-http, a
// certificate without its key, a level or a count out of range).
void validate(const ServerConfig& config);

// The warning an operator must see once at start, if any: plain HTTP off
// loopback, allowed by --insecure-http.
std::optional<std::string> startupWarning(const ServerConfig& config);

class ConfigError : public Error {
public:
    using Error::Error;
};

} // namespace kestros::webserver
