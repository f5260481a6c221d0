#include "tests/webserver/RawHttp.h"

#include "support/LoopbackPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace kestros::test {

namespace {

int connectTo(int port, const char* from = nullptr) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (from) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        if (::inet_pton(AF_INET, from, &source.sin_addr) != 1 ||
            ::bind(s, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
            ::close(s);
            throw std::runtime_error(std::string("cannot connect from ") + from);
        }
    }
    sockaddr_in addr = loopbackAddress(port);
    if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(s);
        throw std::runtime_error("cannot connect to port " + std::to_string(port));
    }
    return s;
}

std::string lowerCase(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

RawConnection::RawConnection(int port, const char* from) : socket_(connectTo(port, from)) {}

RawConnection::~RawConnection() { ::close(socket_); }

bool RawConnection::send(const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

RawConnection::Read RawConnection::readInto(std::string& bytes, int timeoutMs) {
    pollfd p{socket_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return Read::Quiet;
    char buf[65536];
    const ssize_t n = ::recv(socket_, buf, sizeof buf, 0);
    if (n <= 0)
        return Read::Closed;
    bytes.append(buf, static_cast<std::size_t>(n));
    return Read::Got;
}

RawConnection::Received RawConnection::receive(int quietMs) {
    Received r;
    r.bytes.swap(pending_);
    Read read = Read::Got;
    while ((read = readInto(r.bytes, quietMs)) == Read::Got) {
    }
    r.closed = read == Read::Closed;
    return r;
}

std::string RawConnection::receiveAtLeast(std::size_t bytes, int timeoutMs) {
    std::string out;
    out.swap(pending_);
    while (out.size() < bytes && readInto(out, timeoutMs) == Read::Got) {
    }
    return out;
}

std::string RawConnection::receiveReply(int timeoutMs) {
    std::string bytes;
    bytes.swap(pending_);
    while (!parseReply(bytes) && readInto(bytes, timeoutMs) == Read::Got) {
    }
    if (const auto parsed = parseReply(bytes)) {
        pending_ = bytes.substr(parsed->end);
        bytes.resize(parsed->end);
    }
    return bytes;
}

std::optional<ParsedReply> parseReply(const std::string& bytes) {
    const std::size_t headEnd = bytes.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return std::nullopt;
    ParsedReply r;
    r.head = bytes.substr(0, headEnd + 2);
    const std::string head = lowerCase(r.head);
    std::size_t at = headEnd + 4;
    if (head.find("\r\ntransfer-encoding: chunked\r\n") != std::string::npos) {
        for (;;) {
            const std::size_t lineEnd = bytes.find("\r\n", at);
            if (lineEnd == std::string::npos)
                return std::nullopt;
            const std::size_t size = std::stoul(bytes.substr(at, lineEnd - at), nullptr, 16);
            if (bytes.size() < lineEnd + 2 + size + 2)
                return std::nullopt;
            r.body.append(bytes, lineEnd + 2, size);
            at = lineEnd + 2 + size + 2;
            if (size == 0)
                break;
        }
        r.end = at;
        return r;
    }
    const std::size_t length = head.find("\r\ncontent-length: ");
    if (length == std::string::npos)
        return std::nullopt; // ends with the connection
    const std::size_t n = std::stoul(head.substr(length + 18));
    if (bytes.size() < at + n)
        return std::nullopt;
    r.body = bytes.substr(at, n);
    r.end = at + n;
    return r;
}

std::string rawExchange(int port, const std::string& request, int timeoutMs, std::size_t maxBytes) {
    const int s = connectTo(port);
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(s, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break; // the server may close early, having said no
        sent += static_cast<std::size_t>(n);
    }
    std::string reply;
    char buf[65536];
    for (;;) {
        pollfd p{s, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            break;
        const ssize_t n = ::recv(s, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        reply.append(buf, static_cast<std::size_t>(n));
        if (reply.size() >= maxBytes)
            break;
        // A reply that says its length is complete then; the server may keep
        // the connection open for more.
        const std::size_t end = reply.find("\r\n\r\n");
        const std::size_t length = reply.find("Content-Length: ");
        if (end != std::string::npos && length != std::string::npos && length < end &&
            reply.size() >= end + 4 + std::stoul(reply.substr(length + 16)))
            break;
    }
    ::close(s);
    return reply;
}

std::string formPost11(const std::string& path, const std::string& body, const std::string& extraHeaders) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
           extraHeaders + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string formPost(const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

int statusOf(const std::string& reply) {
    if (!reply.starts_with("HTTP/"))
        return 0;
    const std::size_t sp = reply.find(' ');
    return sp == std::string::npos ? 0 : std::atoi(reply.c_str() + sp + 1);
}

std::string bodyOf(const std::string& reply) {
    const std::size_t end = reply.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : reply.substr(end + 4);
}

} // namespace kestros::test
