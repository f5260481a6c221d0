#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <sys/types.h>

using SSL_CTX = struct ssl_ctx_st;

namespace kestros::webserver {

using Deadline = std::chrono::steady_clock::time_point;

// One client connection's bytes, plain or through TLS. Every call waits at
// most until its deadline, so no client can hold a thread longer than the
// server allows by sending (or taking) bytes slowly. Owns the socket.
class Transport {
public:
    virtual ~Transport() = default;

    // Completes the opening of the connection (TLS: the handshake). False when
    // it fails or the deadline passes.
    virtual bool open(Deadline deadline) = 0;
    // Reads what is there, up to `size` bytes: how many, 0 when the client
    // ended its side, -1 on failure or when the deadline passed first.
    virtual ssize_t read(char* buffer, std::size_t size, Deadline deadline) = 0;
    // Writes all `size` bytes; false on failure or when the deadline passed.
    virtual bool write(const char* data, std::size_t size, Deadline deadline) = 0;
    // Whether bytes are already waiting inside the transport (decrypted TLS
    // records), which the socket no longer shows.
    virtual bool hasPending() const = 0;
    enum class Ending {
        Abort,  // the client cannot be written to any more: the socket just goes
        Close,  // told properly (TLS: close_notify), then closed
        Linger, // told properly, and what it still sends dropped first (endSocket)
    };
    // Ends the connection and closes the socket.
    virtual void close(Ending how) = 0;

    virtual int socket() const = 0;

    // Told, on the writing thread, when a write has waited more than a moment
    // for the client to take bytes (true), and when that wait is over (false):
    // a slow reader then holds nothing the next request needs.
    void setWriteWaits(std::function<void(bool waiting)> observer) { writeWaits_ = std::move(observer); }

protected:
    // Waits until the socket takes bytes, or the deadline passes; true when it does.
    bool waitToWrite(Deadline deadline);

private:
    std::function<void(bool)> writeWaits_;
};

std::unique_ptr<Transport> plainTransport(int socket);
// `context` must outlive the transport.
std::unique_ptr<Transport> tlsTransport(int socket, SSL_CTX* context);

// Ends `socket` as `how` says and closes it. To linger, our side is ended,
// then what the client still sends is read and dropped - until it closes its
// side, goes quiet, or a couple of seconds have passed. Closed at once with
// unread bytes, a socket resets the connection, and the client loses the
// reply it has not read yet: an error page answering a body that came too
// slowly, say.
void endSocket(int socket, Transport::Ending how);
// Bytes the client sent that nobody has read yet.
std::size_t unreadBytes(int socket);

// Waits until `socket` can be read (events POLLIN) or written (POLLOUT), or
// the deadline passes; true when it can. Retries after signals.
bool waitForSocket(int socket, short events, Deadline deadline);

} // namespace kestros::webserver
