#pragma once

#include "webserver/Transport.h"

#include <httplib.h>

#include <chrono>
#include <string>

namespace kestros::webserver {

// httplib's view of one client connection, over a transport that keeps every
// wait within a deadline: a request must arrive whole before the deadline set
// when its first byte came, and each write must get its bytes to the client
// within the write timeout. Reads are buffered, since the HTTP parser reads
// the request line and headers a byte at a time.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(Transport& transport, std::chrono::milliseconds writeTimeout)
        : transport_(transport), writeTimeout_(writeTimeout) {}

    // Waits for the first byte of the next request; false when none came
    // before `idleUntil`, or the client left, or the connection was shut.
    bool waitForRequest(Deadline idleUntil);
    // From here on reads fail once `deadline` has passed.
    void beginRequest(Deadline deadline) { readDeadline_ = deadline; }
    // Bytes read ahead of httplib (a request's head, checked first, or its
    // decoded body) that the next reads give before the connection's own.
    void unread(std::string bytes);

    // Whether a read or write failed, so the connection is not to be used again.
    bool broken() const { return broken_; }
    // Whether a write failed, so nothing more can reach the client.
    bool writeFailed() const { return writeFailed_; }
    // Whether a read gave up at the request's deadline, with more to come.
    bool timedOut() const { return timedOut_; }

    bool is_readable() const override;
    bool is_writable() const override { return !broken_; }
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return transport_.socket(); }

private:
    bool fill(Deadline deadline);

    Transport& transport_;
    std::chrono::milliseconds writeTimeout_;
    Deadline readDeadline_{};
    std::string replay_;
    std::size_t replayed_ = 0;
    char buffer_[16384];
    std::size_t begin_ = 0, end_ = 0;
    bool broken_ = false;
    bool writeFailed_ = false;
    bool timedOut_ = false;
};

// The client's address, as the table of connections counts it: an IPv4
// address in its dotted form (also when it came mapped into IPv6), an IPv6
// one in its usual text; empty when unknown.
std::string peerAddress(int socket);

} // namespace kestros::webserver
