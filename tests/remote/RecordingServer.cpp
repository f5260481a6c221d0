/*
 * Serves one connection at a time on a background thread: it reads a whole request, stores it,
 * runs the callback, sends the current raw reply and closes. Tests call in from their own thread,
 * so the reply, the stored requests and the callback are guarded by mutex_, and stopping_ is
 * atomic. A request is stored before its reply goes out, so a client that has its answer will find
 * the request in requests().
 */
#include "tests/remote/RecordingServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace kestros::test {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

std::string RecordingServer::Request::header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (sameName(n, name))
            return v;
    return {};
}

// The port is left at 0, so the system picks a free one and getsockname reads it back. The thread
// starts last, once the socket is listening.
RecordingServer::RecordingServer(bool everyAddress) : reply_(reply(200, "")) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(everyAddress ? INADDR_ANY : INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("recording server cannot listen");
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

// The join must come before the close, or serve() could still poll or accept on a closed
// descriptor.
RecordingServer::~RecordingServer() {
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

void RecordingServer::respondWith(std::string rawReply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(rawReply);
}

// Each line in extraHeaders must bring its own CRLF, as in "Location: x\r\n", because the blank
// line that ends the headers follows directly.
std::string RecordingServer::reply(int status, std::string_view body, std::string_view extraHeaders) {
    return "HTTP/1.0 " + std::to_string(status) + " Status\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n" + std::string(extraHeaders) + "\r\n" + std::string(body);
}

std::vector<RecordingServer::Request> RecordingServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void RecordingServer::onRequest(std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    onRequest_ = std::move(callback);
}

void RecordingServer::serve() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // The 20 ms limit lets the loop look at stopping_ again; a plain blocking accept would
        // hold up the destructor until a client came.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client >= 0) {
            handle(client);
            ::close(client);
        }
    }
}

// A request cut short before its headers and body are complete is neither stored nor answered.
void RecordingServer::handle(int client) {
    std::string data;
    char buf[65536];
    std::size_t headerEnd = std::string::npos;
    std::size_t contentLength = 0;
    while (true) {
        // The headers are parsed once, on the pass that first finds the blank line. Without a
        // Content-Length the body counts as empty.
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                const std::string head = data.substr(0, headerEnd);
                for (std::size_t at = 0; at < head.size();) {
                    // The last line has no CRLF inside head, so min turns npos into head.size()
                    // and the loop ends after it.
                    const std::size_t eol = std::min(head.find("\r\n", at), head.size());
                    const std::string line = head.substr(at, eol - at);
                    const std::size_t colon = line.find(':');
                    if (colon != std::string::npos && sameName(line.substr(0, colon), "Content-Length"))
                        contentLength = std::stoul(line.substr(colon + 1));
                    at = eol + 2;
                }
            }
        }
        // The 4 is the length of the blank line's CRLF pair: headers ending at 100 with a body of
        // 20 need 124 bytes.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength)
            break;
        const ssize_t n = ::recv(client, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        data.append(buf, static_cast<std::size_t>(n));
    }

    Request r;
    const std::string head = data.substr(0, headerEnd);
    std::size_t eol = head.find("\r\n");
    r.requestLine = head.substr(0, eol);
    for (std::size_t at = eol == std::string::npos ? head.size() : eol + 2; at < head.size();) {
        const std::size_t end = std::min(head.find("\r\n", at), head.size());
        const std::string line = head.substr(at, end - at);
        const std::size_t colon = line.find(':');
        std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.erase(value.begin());
        r.headers.emplace_back(line.substr(0, colon), value);
        at = end + 2;
    }
    r.body = data.substr(headerEnd + 4, contentLength);

    std::function<void()> callback;
    std::string answer;
    {
        // The callback and the reply are copied here and used after the lock is released, so a
        // callback may call requests() or respondWith() without a deadlock. A reply it sets counts
        // from the next request on.
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(r));
        callback = onRequest_;
        answer = reply_;
    }
    if (callback)
        callback();
    for (std::size_t sent = 0; sent < answer.size();) {
        // send may take only part of the answer, hence the loop. MSG_NOSIGNAL makes a client that
        // has gone away an error return instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(client, SHUT_WR);
}

} // namespace kestros::test
