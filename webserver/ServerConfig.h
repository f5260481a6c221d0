#pragma once

#include <chrono>
#include <stdexcept>
#include <cstddef>
#include <string>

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
    std::size_t maxIdleAttachments = 64;
    std::chrono::seconds idleTimeout{60};
    bool quiet = false;                       // no line per request in the log
};

// Whether `address` (as given to --listen) is a loopback address.
bool isLoopbackAddress(const std::string& address);

// Throws ConfigError when the settings contradict each other (embedded access
// on anything but loopback, a level or a count out of range).
void validate(const ServerConfig& config);

class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace kestros::webserver
