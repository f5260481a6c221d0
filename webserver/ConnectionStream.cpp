/*
 * Hands out bytes from two places in a fixed order: first replay_, which holds what was given back
 * through unread, then buffer_, which fill loads from the transport in blocks. For each request,
 * waitForRequest comes first and beginRequest then sets the deadline that later reads and
 * is_readable use. The flags broken_, writeFailed_ and timedOut_ are never cleared, so a stream
 * that has failed once stays failed.
 */
#include "webserver/ConnectionStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace kestros::webserver {
namespace {

void addressOf(const sockaddr_storage& a, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (a.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
        // A mapped address carries its IPv4 part in bytes 12 to 15. Printing just those gives one
        // client the same text whichever family its socket has, and so one count per address.
        if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr))
            ::inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof text);
        else
            ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    // For any other family text is still all zeros, so ip becomes empty and port keeps the
    // caller's value.
    ip = text;
}

} // namespace

std::string peerAddress(int socket) {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    std::string ip;
    int port = 0;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        addressOf(a, ip, port);
    return ip;
}

void ConnectionStream::unread(std::string bytes) {
    if (bytes.empty())
        return;
    // What is still unread came after the bytes given back.
    bytes.append(replay_, replayed_);
    // The order keeps the stream's sequence: with "CD" left in replay_ and "EF" in buffer_, giving
    // back "AB" makes replay_ "ABCDEF". The buffer must be copied before its indexes are reset
    // below.
    bytes.append(buffer_ + begin_, end_ - begin_);
    begin_ = end_ = 0;
    replay_ = std::move(bytes);
    replayed_ = 0;
}

bool ConnectionStream::fill(Deadline deadline) {
    const ssize_t n = transport_.read(buffer_, sizeof buffer_, deadline);
    if (n <= 0) {
        // A result of 0 ends the read without marking the stream broken; only a negative one does,
        // and it counts as a timeout only if the deadline has passed as well.
        broken_ = broken_ || n < 0;
        timedOut_ = timedOut_ || (n < 0 && std::chrono::steady_clock::now() >= deadline);
        return false;
    }
    begin_ = 0;
    end_ = static_cast<std::size_t>(n);
    return true;
}

bool ConnectionStream::waitForRequest(Deadline idleUntil) {
    if (broken_)
        return false;
    // Bytes already taken off the socket do not make it readable again, so polling without this
    // check could wait until idleUntil although the next request is here.
    if (replayed_ < replay_.size() || begin_ < end_ || transport_.hasPending())
        return true;
    // Readable may also mean the client hung up; the first read tells.
    return waitForSocket(transport_.socket(), POLLIN, idleUntil);
}

bool ConnectionStream::is_readable() const {
    return replayed_ < replay_.size() || begin_ < end_ || transport_.hasPending() || waitForSocket(transport_.socket(), POLLIN, readDeadline_);
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    if (replayed_ < replay_.size()) {
        const std::size_t n = std::min(size, replay_.size() - replayed_);
        std::memcpy(ptr, replay_.data() + replayed_, n);
        replayed_ += n;
        if (replayed_ == replay_.size()) {
            replay_.clear();
            replayed_ = 0;
        }
        return static_cast<ssize_t>(n);
    }
    // The transport is asked only when nothing is left over, and a read may return less than size:
    // with 10 bytes buffered, a read of 16 gives 10 and does not wait for more.
    if (begin_ == end_ && !fill(readDeadline_))
        return broken_ ? -1 : 0;
    const std::size_t n = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_ + begin_, n);
    begin_ += n;
    return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    // One deadline, set anew for each call, covers the whole of size. The result is size or -1,
    // never a partial count, and after a failure the transport is not tried again.
    if (writeFailed_ || !transport_.write(ptr, size, std::chrono::steady_clock::now() + writeTimeout_)) {
        broken_ = writeFailed_ = true;
        return -1;
    }
    return static_cast<ssize_t>(size);
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (::getpeername(transport_.socket(), reinterpret_cast<sockaddr*>(&a), &len) == 0)
        addressOf(a, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (::getsockname(transport_.socket(), reinterpret_cast<sockaddr*>(&a), &len) == 0)
        addressOf(a, ip, port);
}

} // namespace kestros::webserver
