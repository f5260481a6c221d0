#include "webserver/ConnectionServer.h"

#include "data/remote/ErrorPage.h"
#include "webserver/ConnectionStream.h"
#include "webserver/RequestHead.h"
#include "webserver/RequestLog.h"
#include "webserver/RequestSlots.h"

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

const char* reasonPhrase(int status) {
    switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

// A whole reply with the error page, after which the connection ends.
std::string refusalResponse(int status, const std::string& message) {
    const std::string page = remote::buildErrorPage(message);
    return "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) +
           "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(page.size()) +
           "\r\nConnection: close\r\n\r\n" + page;
}

// "METHOD /path" of a head, as far as it came, for the log: never the query
// string, and each part made printable.
std::string requestOf(std::string_view head) {
    const std::string_view line = head.substr(0, head.find("\r\n"));
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return "- -";
    std::string_view target = line.substr(space + 1);
    target = target.substr(0, std::min(target.find(' '), target.find('?')));
    return RequestLog::printable(line.substr(0, space)) + " " + RequestLog::printable(target);
}

} // namespace

ConnectionServer::ConnectionServer(ConnectionOptions options, std::function<void(const std::string&)> refused)
    : options_(std::move(options)), refused_(std::move(refused)),
      table_(options_.maxConnections, options_.maxConnectionsPerClient) {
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
    const std::string address = peerAddress(sock);
    switch (table_.admit(sock, address)) {
    case ConnectionTable::Admission::Admitted:
        workers_.run([this, sock] { serve(sock); });
        return true;
    case ConnectionTable::Admission::Full:
        refuse(sock, "todas as conexões estão no meio de um pedido (limite de " +
                         std::to_string(options_.maxConnections) + " conexões)");
        return false;
    case ConnectionTable::Admission::AddressFull:
        refuse(sock, "as conexões do endereço " + address + " estão todas no meio de um pedido (limite de " +
                         std::to_string(options_.maxConnectionsPerClient) + " conexões por endereço)");
        return false;
    case ConnectionTable::Admission::Closing:
        refuse(sock, "o servidor está encerrando");
        return false;
    }
    return false;
}

// Runs on the accepting thread, so it never waits: what the socket does not
// take at once is dropped with the connection.
void ConnectionServer::refuse(int socket, const std::string& why) {
    const std::string message = "O servidor não aceitou a conexão: " + why + ". Tente de novo em instantes.";
    if (refused_)
        refused_("- " + message);
    if (!options_.tls) {
        const std::string reply = refusalResponse(503, message);
        (void)::send(socket, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

void ConnectionServer::answerRefusal(ConnectionStream& stream, std::string_view head, int status,
                                     const std::string& message) {
    if (refused_) {
        std::string ip;
        int port = 0;
        stream.get_remote_ip_and_port(ip, port);
        refused_(ip + " " + requestOf(head) + " " + std::to_string(status) + " recusado: " + message);
    }
    const std::string reply = refusalResponse(status, message);
    (void)stream.write(reply.data(), reply.size());
}

bool ConnectionServer::takeRequest(ConnectionStream& stream, int socket, Deadline started) {
    stream.beginRequest(started + std::min(options_.headerTimeout, options_.requestTimeout));
    char buffer[16384];
    std::size_t used = 0;
    std::string_view rest;
    RequestHeadReader head(options_.maxBody);
    for (RequestHeadReader::State state = RequestHeadReader::State::More; state != RequestHeadReader::State::Complete;) {
        // Nothing more: the client left, the connection was shut to make
        // room, or the head did not come whole in time - it is cut off.
        const ssize_t n = stream.read(buffer, sizeof buffer);
        if (n <= 0)
            return false;
        state = head.feed(std::string_view(buffer, static_cast<std::size_t>(n)), used);
        if (state == RequestHeadReader::State::Refused) {
            answerRefusal(stream, head.head(), head.refusal().status, head.refusal().message);
            return false;
        }
        rest = std::string_view(buffer + used, static_cast<std::size_t>(n) - used);
    }
    // The head is whole: from here on the connection is in the middle of a
    // request, which no newcomer takes the place of.
    if (!table_.setBusy(socket, true))
        return false;
    stream.beginRequest(started + options_.requestTimeout);
    if (head.framing().body != RequestFraming::Body::Chunked) {
        stream.unread(head.head() + std::string(rest));
        return true;
    }
    if (head.framing().expectsContinue) {
        static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        if (stream.write(kContinue.data(), kContinue.size()) < 0)
            return false;
    }
    ChunkedBodyReader body(options_.maxBody);
    ChunkedBodyReader::State state = body.feed(rest, used);
    std::string next(rest.substr(used)); // the start of a pipelined request, if any
    while (state == ChunkedBodyReader::State::More) {
        const ssize_t n = stream.read(buffer, sizeof buffer);
        if (n <= 0) {
            if (stream.timedOut())
                answerRefusal(stream, head.head(), 408, "O corpo do pedido não chegou inteiro em " +
                                               std::to_string(options_.requestTimeout.count() / 1000) + " s.");
            return false;
        }
        const std::string_view got(buffer, static_cast<std::size_t>(n));
        state = body.feed(got, used);
        next.assign(got.substr(used));
    }
    if (state == ChunkedBodyReader::State::Refused) {
        answerRefusal(stream, head.head(), body.refusal().status, body.refusal().message);
        return false;
    }
    stream.unread(headWithLength(head.head(), body.body().size()) + body.body() + next);
    return true;
}

void ConnectionServer::serve(int socket) {
    std::unique_ptr<Transport> transport =
        options_.tls ? tlsTransport(socket, options_.tls) : plainTransport(socket);
    ConnectionStream stream(*transport, options_.writeTimeout);
    if (options_.writeWaits) {
        std::string ip;
        int port = 0;
        stream.get_remote_ip_and_port(ip, port);
        transport->setWriteWaits([this, connection = RequestSlots::connectionOf(ip, port)](bool waiting) {
            options_.writeWaits(connection, waiting);
        });
    }
    if (transport->open(after(options_.headerTimeout))) {
        for (std::size_t served = 0; served < options_.maxRequestsPerConnection; ++served) {
            // Idle here, and while the head comes: the table may shut this
            // connection to make room.
            if (!stream.waitForRequest(after(options_.keepAliveTimeout)))
                break;
            if (!takeRequest(stream, socket, std::chrono::steady_clock::now()))
                break;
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
