#pragma once

#include "webserver/ConnectionTable.h"
#include "webserver/WorkerThreads.h"

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

using SSL_CTX = struct ssl_ctx_st;

namespace kestros::webserver {

struct ConnectionOptions {
    std::size_t maxConnections = 256;
    // How long a connection may wait for its first or next request.
    std::chrono::milliseconds keepAliveTimeout{5000};
    // From a request's first byte to its last (headers and body), and the TLS
    // handshake before the first request.
    std::chrono::milliseconds requestTimeout{30000};
    // How long one write may wait for the client to take bytes.
    std::chrono::milliseconds writeTimeout{10000};
    std::size_t maxRequestsPerConnection = 100;
    SSL_CTX* tls = nullptr; // HTTPS when set; must outlive the server
};

// httplib's server with connections of our own handling: each connection gets
// a thread of its own, so one that waits for a client holds no one else up;
// every wait has a deadline; their number is bounded, making room by closing
// the longest-idle one (ConnectionTable) and refusing with 503 only when all
// are in the middle of a request; and a shutdown lets requests in flight
// finish before it cuts what is left. httplib parses the requests and writes
// the replies.
class ConnectionServer final : public httplib::Server {
public:
    // `refused` is called (on the accepting thread) for each connection turned away.
    ConnectionServer(ConnectionOptions options, std::function<void(const std::string&)> refused);
    ~ConnectionServer() override;

    // Once the accepting loop has ended (stop(), then listen_after_bind
    // returned): connections waiting for a request close at once, and those
    // in the middle of one get until `grace` has passed to finish. Then
    // `abortWork` runs (to cancel what the requests still do) and every
    // connection left is cut. Returns once each has ended.
    void closeConnections(std::chrono::milliseconds grace, const std::function<void()>& abortWork);

    // httplib listens with a backlog of 5; a burst of new connections would
    // overflow it, and their clients retry only after a second or more. Call
    // after binding.
    void widenBacklog();

    std::size_t openConnections() const { return table_.open(); }
    std::size_t busyConnections() const { return table_.busy(); }
    std::uint64_t connectionsAccepted() const { return table_.admitted(); }
    std::uint64_t connectionsClosedToMakeRoom() const { return table_.madeRoom(); }

private:
    // Called by httplib's accepting loop for each new connection.
    bool process_and_close_socket(socket_t sock) override;
    void serve(int socket);
    void refuse(int socket, const char* why);

    ConnectionOptions options_;
    std::function<void(const std::string&)> refused_;
    ConnectionTable table_;
    WorkerThreads workers_;
};

} // namespace kestros::webserver
