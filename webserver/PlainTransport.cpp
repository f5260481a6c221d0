/*
 * Moves a connection's bytes over a plain, non-blocking TCP socket, with a deadline on waiting.
 * Reads and writes try the system call first and go to waitForSocket when the kernel has nothing
 * to give or no room; writes get there through waitToWrite, which also tells a callback about long
 * waits. Closing goes through endSocket, which decides how the client sees the end.
 */
#include "webserver/Transport.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestros::webserver {

// False means the deadline passed or poll failed; the two are not told apart. The time left is
// worked out afresh on each turn, so an interrupting signal does not lengthen the wait.
bool waitForSocket(int socket, short events, Deadline deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() < 0)
            return false;
        pollfd p{socket, events, 0};
        // The cap keeps a far deadline within poll's int. A wait of 150 s polls for 60, 60 and 30
        // s, as a timed-out poll (n == 0) just goes round again.
        const int n = ::poll(&p, 1, static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 60000)));
        if (n > 0)
            return true; // readable, writable, or an error or hang-up the next call reports
        if (n < 0 && errno != EINTR)
            return false;
    }
}

bool Transport::waitToWrite(Deadline deadline) {
    // A client that reads at all takes bytes within this; only a wait past it
    // is worth telling, as the slot it frees is taken back right after.
    constexpr std::chrono::milliseconds kMoment{20};
    if (waitForSocket(socket(), POLLOUT, std::min(deadline, std::chrono::steady_clock::now() + kMoment)))
        return true;
    if (!writeWaits_ || std::chrono::steady_clock::now() >= deadline)
        return waitForSocket(socket(), POLLOUT, deadline);
    writeWaits_(true);
    // The callback hears false whether the socket became ready or the wait failed, so its two
    // calls stay paired.
    const bool ready = waitForSocket(socket(), POLLOUT, deadline);
    writeWaits_(false);
    return ready;
}

void endSocket(int socket, Transport::Ending how) {
    if (how != Transport::Ending::Linger) {
        ::shutdown(socket, how == Transport::Ending::Close ? SHUT_WR : SHUT_RDWR);
        ::close(socket);
        return;
    }
    ::shutdown(socket, SHUT_WR);
    const Deadline until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    char sink[4096];
    std::size_t dropped = 0;
    while (dropped < (1u << 20)) {
        const Deadline quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        if (!waitForSocket(socket, POLLIN, std::min(quiet, until)))
            break;
        const ssize_t n = ::recv(socket, sink, sizeof sink, 0);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            break;
        if (n > 0)
            dropped += static_cast<std::size_t>(n);
    }
    ::close(socket);
}

// A failed ioctl also gives 0, so 0 does not prove that the connection is still good.
std::size_t unreadBytes(int socket) {
    int n = 0;
    return ::ioctl(socket, FIONREAD, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : 0;
}

namespace {

// Owns the socket: the destructor aborts whatever close has not already ended.
class PlainTransport final : public Transport {
public:
    explicit PlainTransport(int socket) : socket_(socket) {
        ::fcntl(socket_, F_SETFL, ::fcntl(socket_, F_GETFL) | O_NONBLOCK);
        // Headers and body leave in separate writes; without this a small
        // reply's body waits for the client's delayed acknowledgement.
        const int on = 1;
        ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~PlainTransport() override { close(Ending::Abort); }

    bool open(Deadline) override { return socket_ >= 0; }

    // Returns 0 when the client has ended its side and -1 on an error or a missed deadline. Bytes
    // already received are returned even when the deadline has passed.
    ssize_t read(char* buffer, std::size_t size, Deadline deadline) override {
        for (;;) {
            const ssize_t n = ::recv(socket_, buffer, size, 0);
            if (n >= 0)
                return n;
            if (errno == EINTR)
                continue;
            if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitForSocket(socket_, POLLIN, deadline))
                return -1;
        }
    }

    // On false a part of the data may already have gone out, so the same data cannot simply be
    // written again.
    bool write(const char* data, std::size_t size, Deadline deadline) override {
        while (size > 0) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a
            // SIGPIPE, which by default ends the process.
            const ssize_t n = ::send(socket_, data, size, MSG_NOSIGNAL);
            if (n > 0) {
                data += n;
                size -= static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!waitToWrite(deadline))
                    return false;
            } else {
                return false;
            }
        }
        return true;
    }

    // Nothing is buffered here: unread bytes are still in the kernel, where poll sees them.
    bool hasPending() const override { return false; }

    void close(Ending how) override {
        if (socket_ < 0)
            return;
        endSocket(socket_, how);
        // A second close then does nothing; the system may by now have given the old number to
        // another connection.
        socket_ = -1;
    }

    int socket() const override { return socket_; }

private:
    int socket_;
};

} // namespace

std::unique_ptr<Transport> plainTransport(int socket) { return std::make_unique<PlainTransport>(socket); }

} // namespace kestros::webserver
