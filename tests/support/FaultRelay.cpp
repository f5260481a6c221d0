/*
 * Accepts connections on one thread and serves each on a thread of its own, forwarding bytes to
 * the upstream server and back unless a fault says otherwise. The fault is copied when a
 * connection is accepted, so a later change leaves running connections as they are. The mutex
 * guards the current fault and the recorded requests; the listening socket, stop flag and counters
 * are atomic. Waits on sockets use short polls, so that the destructor's stop flag is noticed and
 * the threads can be joined.
 */
#include "support/FaultRelay.h"

#include "support/LoopbackPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace kestros::test {
namespace {

// send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a closed
// peer into an error return; otherwise SIGPIPE would end the test program. A size of 0 succeeds
// without sending.
bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void closeWithReset(int fd) {
    // Lingering switched on with a time of zero makes close() drop unsent data and send a reset
    // instead of the normal close.
    linger l{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(fd);
}

} // namespace

FaultRelay::FaultRelay(int upstreamPort) : upstream_(upstreamPort) {
    // Listening comes before the thread starts: port_ is set once the constructor returns, and a
    // failure throws while there is no thread to join.
    listen();
    acceptor_ = std::thread([this] { acceptLoop(); });
}

FaultRelay::~FaultRelay() {
    stopping_ = true;
    // The acceptor is joined first because it alone adds to connections_; after that the vector
    // can be walked without a lock.
    acceptor_.join();
    for (auto& t : connections_)
        t.join();
    if (const int fd = listener_.exchange(-1); fd >= 0)
        ::close(fd);
}

void FaultRelay::listen() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // port_ is 0 on the first call, so the system picks a free port, read back below. Later calls,
    // after refuse(), bind that same port again, so a URL handed out earlier stays valid.
    // SO_REUSEADDR lets this succeed while old connections linger in TIME_WAIT.
    sockaddr_in addr = loopbackAddress(port_);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("fault relay cannot listen on port " + std::to_string(port_));
    }
    port_ = ntohs(addr.sin_port);
    listener_ = fd;
}

void FaultRelay::setFault(Fault f) {
    std::lock_guard lock(mutex_);
    fault_ = f;
}

void FaultRelay::pass() {
    setFault({});
    if (listener_ < 0)
        listen();
}

void FaultRelay::refuse() {
    setFault({});
    // The exchange hands the descriptor to one caller, so a second refuse() or the destructor
    // cannot close it again.
    if (const int fd = listener_.exchange(-1); fd >= 0) {
        // The acceptor may be polling the socket, which keeps it alive past
        // close(); shutting it down stops the listening at once.
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}

void FaultRelay::closeWithoutAnswer() { setFault({Mode::CloseWithoutAnswer}); }
void FaultRelay::stall() { setFault({Mode::Stall}); }
void FaultRelay::cutReplyAfter(std::size_t bytes, bool reset) { setFault({Mode::Cut, bytes, reset}); }

void FaultRelay::acceptLoop() {
    while (!stopping_) {
        const int fd = listener_;
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const int client = ::accept(fd, nullptr, nullptr);
        if (client < 0)
            continue;
        ++accepted_;
        Fault fault;
        std::size_t index = 0;
        {
            std::lock_guard lock(mutex_);
            fault = fault_;
            // The index is passed on rather than a reference, since the vector may reallocate as
            // connections arrive. Connections that are not relayed keep an empty entry.
            index = requests_.size();
            requests_.emplace_back();
        }
        connections_.emplace_back([this, client, fault, index] { serve(client, fault, index); });
    }
}

// A hang-up counts as readable too; the recv() that follows then reports the end. False means that
// the relay is stopping or poll failed.
bool FaultRelay::waitReadable(int fd) const {
    while (!stopping_) {
        pollfd p{fd, POLLIN, 0};
        const int n = ::poll(&p, 1, 20);
        if (n > 0)
            return true;
        if (n < 0)
            return false;
    }
    return false;
}

std::vector<std::string> FaultRelay::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void FaultRelay::serve(int client, Fault fault, std::size_t index) {
    if (fault.mode == Mode::CloseWithoutAnswer) {
        // The request is read first: closing on unread bytes would be a reset.
        char buf[65536];
        if (waitReadable(client))
            while (::recv(client, buf, sizeof buf, MSG_DONTWAIT) > 0) {
            }
        ::shutdown(client, SHUT_RDWR);
        ::close(client);
        return;
    }
    if (fault.mode == Mode::Stall) {
        // Takes whatever comes and answers nothing, until the client gives up.
        char buf[4096];
        while (waitReadable(client) && ::recv(client, buf, sizeof buf, 0) > 0) {
        }
        ::close(client);
        return;
    }

    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in addr = loopbackAddress(upstream_);
    if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        if (server >= 0)
            ::close(server);
        // With the upstream unreachable, the client sees a reset, not an orderly close.
        closeWithReset(client);
        return;
    }

    // Both directions on one thread: the module sends its whole request before
    // it reads, and our servers answer after reading it.
    const std::size_t limit = fault.mode == Mode::Cut ? fault.cutAfter : static_cast<std::size_t>(-1);
    std::size_t replied = 0;
    bool clientOpen = true;
    char buf[65536];
    while (!stopping_) {
        pollfd p[2] = {{client, static_cast<short>(clientOpen ? POLLIN : 0), 0}, {server, POLLIN, 0}};
        if (::poll(p, 2, 20) <= 0)
            continue;
        if (clientOpen && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) {
                // Only the sending side towards the server is closed: it sees the end of the
                // request, while its reply can still come through.
                clientOpen = false;
                ::shutdown(server, SHUT_WR);
            } else {
                {
                    // Recorded before it is forwarded, so a client that has its reply finds the
                    // request already in requests().
                    std::lock_guard lock(mutex_);
                    requests_[index].append(buf, static_cast<std::size_t>(n));
                }
                if (!sendAll(server, buf, static_cast<std::size_t>(n)))
                    break;
            }
        }
        if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(server, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            // With a limit of 100 and reads of 60 and 70 bytes, the first passes whole and the
            // second is trimmed to 40; the other 30 are dropped and the loop ends. A limit of 0
            // closes at the server's first bytes, passing none.
            const std::size_t take = std::min(static_cast<std::size_t>(n), limit - replied);
            if (!sendAll(client, buf, take))
                break;
            replied += take;
            replyBytes_ += take;
            if (replied >= limit)
                break;
        }
    }
    ::close(server);
    if (fault.mode == Mode::Cut && fault.reset)
        closeWithReset(client);
    else
        ::close(client);
}

} // namespace kestros::test
