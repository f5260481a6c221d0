/*
 * Accepts TCP connections on a loopback port, opens one to the target for each, and copies bytes
 * both ways while adding them to a shared atomic total. One thread accepts, and each connection
 * that reaches the target gets two more, one per direction. The destructor raises a flag that the
 * polling loops notice, then joins the threads.
 */
#include "bench/remote/ByteCountingRelay.h"

#include "tests/support/LoopbackPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace kestros::bench {
namespace {

} // namespace

ByteCountingRelay::ByteCountingRelay(int targetPort) : target_(targetPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = test::loopbackAddress(0);
    socklen_t len = sizeof a;
    // Binding to port 0 lets the system pick a free port, which getsockname reads back into a.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("relay cannot listen");
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

ByteCountingRelay::~ByteCountingRelay() {
    stopping_ = true;
    // Joined first, because this thread appends to threads_, which the loop below walks without
    // the lock.
    acceptor_.join();
    for (auto& t : threads_)
        t.join();
    ::close(listener_);
}

void ByteCountingRelay::acceptLoop() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            continue;
        ++connections_;
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = test::loopbackAddress(target_);
        if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(client);
            ::close(server);
            continue;
        }
        std::lock_guard lock(mutex_);
        threads_.emplace_back([this, client, server] {
            // Both directions end before either socket is closed, so neither pump is left using a
            // closed descriptor.
            std::thread back([this, client, server] { pump(server, client); });
            pump(client, server);
            back.join();
            ::close(client);
            ::close(server);
        });
    }
}

void ByteCountingRelay::pump(int from, int to) {
    char buf[256 * 1024];
    for (;;) {
        pollfd p{from, POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready == 0) {
            // Looked at only after 100 ms of silence, so data still arriving is passed on.
            if (stopping_)
                break;
            continue;
        }
        const ssize_t n = ::recv(from, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        // Counted once, on receipt: 1,000 bytes one way and 5,000 back add 6,000.
        bytes_ += static_cast<std::uint64_t>(n);
        for (ssize_t sent = 0; sent < n;) {
            const ssize_t m = ::send(to, buf + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
            if (m <= 0)
                return;
            sent += m;
        }
    }
    ::shutdown(to, SHUT_WR);
}

} // namespace kestros::bench
