#include "webserver/ConnectionServer.h"

#include "data/remote/ErrorPage.h"
#include "webserver/ConnectionStream.h"

#include <sys/socket.h>
#include <unistd.h>

namespace kestros::webserver {
namespace {

Deadline after(std::chrono::milliseconds d) { return std::chrono::steady_clock::now() + d; }

// httplib hands each accepted connection to a task queue; this one runs the
// hand-off at once, on the accepting thread, where the connection is admitted
// (or not) and given a thread of its own.
class HandOff final : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

} // namespace

ConnectionServer::ConnectionServer(ConnectionOptions options, std::function<void(const std::string&)> refused)
    : options_(options), refused_(std::move(refused)), table_(options.maxConnections) {
    new_task_queue = [] { return new HandOff; };
}

ConnectionServer::~ConnectionServer() { closeConnections(std::chrono::milliseconds(0), nullptr); }

void ConnectionServer::widenBacklog() {
    // listen() again on a listening socket only changes its backlog. The
    // connections waiting there are not admitted yet: the limit applies as
    // they are taken.
    constexpr int kBacklog = 1024;
    ::listen(svr_sock_, kBacklog);
}

bool ConnectionServer::process_and_close_socket(socket_t sock) {
    switch (table_.admit(sock)) {
    case ConnectionTable::Admission::Admitted:
        workers_.run([this, sock] { serve(sock); });
        return true;
    case ConnectionTable::Admission::Full:
        refuse(sock, "todas as conexões estão no meio de um pedido");
        return false;
    case ConnectionTable::Admission::Closing:
        refuse(sock, "o servidor está encerrando");
        return false;
    }
    return false;
}

// Runs on the accepting thread, so it never waits: what the socket does not
// take at once is dropped with the connection.
void ConnectionServer::refuse(int socket, const char* why) {
    const std::string message = std::string("O servidor não aceitou a conexão: ") + why + " (limite de " +
                                std::to_string(options_.maxConnections) + " conexões). Tente de novo em instantes.";
    if (refused_)
        refused_(message);
    if (!options_.tls) {
        const std::string page = remote::buildErrorPage(message);
        const std::string reply = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/html; charset=utf-8\r\n"
                                  "Content-Length: " + std::to_string(page.size()) +
                                  "\r\nConnection: close\r\n\r\n" + page;
        (void)::send(socket, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

void ConnectionServer::serve(int socket) {
    std::unique_ptr<Transport> transport =
        options_.tls ? tlsTransport(socket, options_.tls) : plainTransport(socket);
    ConnectionStream stream(*transport, options_.writeTimeout);
    if (transport->open(after(options_.requestTimeout))) {
        for (std::size_t served = 0; served < options_.maxRequestsPerConnection; ++served) {
            // Idle here: the table may shut this connection to make room.
            if (!stream.waitForRequest(after(options_.keepAliveTimeout)) || !table_.setBusy(socket, true))
                break;
            stream.beginRequest(after(options_.requestTimeout));
            const bool last = served + 1 == options_.maxRequestsPerConnection || table_.closing();
            bool clientCloses = false;
            const bool ok = process_request(stream, last, clientCloses, nullptr);
            if (!ok || clientCloses || last || !table_.setBusy(socket, false))
                break;
        }
    }
    table_.remove(socket); // before the socket closes, so it is never shut once reused
    // A client cut off in the middle of its request may still be sending; it
    // should read our reply before its connection resets.
    const bool stillSending = stream.timedOut() || unreadBytes(socket) > 0;
    transport->close(stream.writeFailed()   ? Transport::Ending::Abort
                     : stillSending         ? Transport::Ending::Linger
                                            : Transport::Ending::Close);
}

void ConnectionServer::closeConnections(std::chrono::milliseconds grace, const std::function<void()>& abortWork) {
    table_.close();
    if (!table_.waitUntilEmpty(after(grace))) {
        if (abortWork)
            abortWork();
        table_.shutAll();
    }
    workers_.join();
}

} // namespace kestros::webserver
