#pragma once

#include "webserver/ServerConfig.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>

namespace kestros::webserver {

// The application web server: POST /<module>/sql runs a statement, POST
// /<module>/login checks credentials, both with the form fields of the
// module's requests (Windows-1252, form-encoded), over HTTP or HTTPS. Serves
// many clients at once; request bodies beyond the configured size get 413,
// malformed requests an error page with a 4xx status, and clients that send
// slowly or hold connections idle are cut off by the configured limits.
class WebServer {
public:
    // log: where the request lines go (not owned; nullptr for none). Throws
    // ConfigError for contradicting settings or an unusable certificate.
    WebServer(ServerConfig config, std::ostream* log);
    ~WebServer(); // stop()
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Listens, on a thread of the server's own; returns the port (the chosen
    // one when the configured port is 0). `ended` runs on that thread should
    // the listening socket fail. Throws ConfigError when the address cannot be
    // bound.
    int start(std::function<void()> ended = nullptr);
    // Stops accepting and lets the requests in flight finish within `grace`;
    // what is still running then is cancelled, its transactions roll back and
    // its connections close. Returns when everything has ended.
    void shutdown(std::chrono::milliseconds grace);
    void stop() { shutdown(std::chrono::milliseconds(0)); }

    const ServerConfig& config() const { return config_; }
    std::size_t idleAttachments() const;
    std::uint64_t attachmentsMade() const;
    std::size_t openConnections() const;
    std::size_t busyConnections() const; // in the middle of a request
    std::uint64_t connectionsAccepted() const;
    std::uint64_t connectionsClosedToMakeRoom() const;

private:
    struct Impl;
    ServerConfig config_;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
};

} // namespace kestros::webserver
