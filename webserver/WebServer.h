#pragma once

#include "webserver/ServerConfig.h"

#include <memory>
#include <ostream>
#include <string>
#include <thread>

namespace kestros::webserver {

// The application web server: POST /<module>/sql runs a statement, POST
// /<module>/login checks credentials, both with the form fields of the
// module's requests (Windows-1252, form-encoded). Serves many clients at once
// on a pool of threads; request bodies beyond the configured size get 413,
// malformed requests an error page with a 4xx status.
class WebServer {
public:
    // log: where the request lines go (not owned; nullptr for none). Throws
    // ConfigError for contradicting settings.
    WebServer(ServerConfig config, std::ostream* log);
    ~WebServer(); // stops and joins
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Binds the listening socket and returns its port (the chosen one when the
    // configured port is 0). Throws ConfigError when the address cannot be bound.
    int bind();
    // Serves until stop(); bind() first.
    void run();
    // bind() and run() on a thread of the server's own; returns the port.
    int start();
    void stop();

    const ServerConfig& config() const { return config_; }
    std::size_t idleAttachments() const;
    std::uint64_t attachmentsMade() const;

private:
    struct Impl;
    ServerConfig config_;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
};

} // namespace kestros::webserver
