#pragma once

#include "webserver/ConnectionTable.h"
#include "webserver/WorkerThreads.h"

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

using SSL_CTX = struct ssl_ctx_st;

namespace kestros::webserver {

class ConnectionStream;

struct ConnectionOptions {
    std::size_t maxConnections = 256;
    std::size_t maxConnectionsPerClient = 64; // from one client address
    // How long a connection may wait for its first or next request.
    std::chrono::milliseconds keepAliveTimeout{5000};
    // From a request's first byte to the end of its head, and the TLS
    // handshake before the first request.
    std::chrono::milliseconds headerTimeout{10000};
    // From a request's first byte to its last (headers and body).
    std::chrono::milliseconds requestTimeout{30000};
    // How long one write may wait for the client to take bytes.
    std::chrono::milliseconds writeTimeout{10000};
    std::size_t maxRequestsPerConnection = 100;
    std::uint64_t maxBody = 4 * 1024 * 1024; // a larger body is refused from its head
    SSL_CTX* tls = nullptr; // HTTPS when set; must outlive the server
    // Told when a reply's write waits for its client (Transport::setWriteWaits),
    // with the connection named as RequestSlots::connectionOf does; may be empty.
    std::function<void(const std::string& connection, bool waiting)> writeWaits;
};

// httplib's server with connections of our own handling: each connection gets
// a thread of its own, so one that waits for a client holds no one else up;
// every wait has a deadline, the head of a request a short one of its own;
// their number is bounded, for the server and for each client address,
// making room by closing the one that has waited longest without a request
// head (ConnectionTable) and refusing with 503 only when all are in the
// middle of a request; and a shutdown lets requests in flight finish before
// it cuts what is left. Each request's head is read and checked here first
// (RequestHead.h), a chunked body decoded, so what must be refused is refused
// at once and httplib only ever sees plain, well-framed requests; httplib
// parses them and writes the replies.
class ConnectionServer final : public httplib::Server {
public:
    // `refused` is given the log line of each connection turned away (on the
    // accepting thread) and of each request refused from its head.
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
    void refuse(int socket, const std::string& why);
    // Reads the next request's head (and a chunked body) and hands it back to
    // the stream for httplib; false when the connection is to end, a refusal
    // having been answered or the client having left.
    bool takeRequest(ConnectionStream& stream, int socket, Deadline started);
    void answerRefusal(ConnectionStream& stream, std::string_view head, int status, const std::string& message);

    ConnectionOptions options_;
    std::function<void(const std::string&)> refused_;
    ConnectionTable table_;
    WorkerThreads workers_;
};

} // namespace kestros::webserver
