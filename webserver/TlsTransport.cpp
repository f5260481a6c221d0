/*
 * Carries a connection's bytes through OpenSSL on a non-blocking socket. open(), read() and
 * write() share one pattern: try the call, and if OpenSSL wants the socket, wait for it within the
 * deadline and try again. close() releases both the TLS state and the socket.
 */
#include "webserver/Transport.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestros::webserver {
namespace {

// TLS over a non-blocking socket: each OpenSSL call that wants the socket
// readable or writable waits for it, until the deadline.
class TlsTransport final : public Transport {
public:
    // Should SSL_new() fail, ssl_ stays null and open() reports it by returning false; read() and
    // write() need an open() that succeeded.
    TlsTransport(int socket, SSL_CTX* context) : socket_(socket), ssl_(SSL_new(context)) {
        ::fcntl(socket_, F_SETFL, ::fcntl(socket_, F_GETFL) | O_NONBLOCK);
        const int on = 1;
        ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (ssl_)
            SSL_set_fd(ssl_, socket_);
    }
    ~TlsTransport() override { close(Ending::Abort); }

    bool open(Deadline deadline) override {
        if (!ssl_)
            return false;
        for (;;) {
            // SSL_get_error() also consults the thread's error queue, so a stale entry could make
            // a mere wait look like a failure.
            ERR_clear_error();
            const int rc = SSL_accept(ssl_);
            if (rc == 1)
                return true;
            if (!waitAfter(rc, deadline))
                return false;
        }
    }

    ssize_t read(char* buffer, std::size_t size, Deadline deadline) override {
        for (;;) {
            ERR_clear_error();
            std::size_t got = 0;
            const int rc = SSL_read_ex(ssl_, buffer, size, &got);
            if (rc == 1)
                return static_cast<ssize_t>(got);
            // Only the client's close_notify counts as a proper end. A connection cut without it
            // falls to waitAfter() and gives -1.
            if (SSL_get_error(ssl_, rc) == SSL_ERROR_ZERO_RETURN)
                return 0;
            if (!waitAfter(rc, deadline))
                return -1;
        }
    }

    bool write(const char* data, std::size_t size, Deadline deadline) override {
        while (size > 0) {
            ERR_clear_error();
            std::size_t put = 0;
            // After a wait the call is repeated with the same data and size, as OpenSSL requires;
            // both advance only on success. Waiting to write goes through waitToWrite(), so the
            // observer hears of a slow client.
            const int rc = SSL_write_ex(ssl_, data, size, &put);
            if (rc == 1) {
                data += put;
                size -= put;
            } else if (SSL_get_error(ssl_, rc) == SSL_ERROR_WANT_WRITE ? !waitToWrite(deadline)
                                                                        : !waitAfter(rc, deadline)) {
                return false;
            }
        }
        return true;
    }

    bool hasPending() const override { return ssl_ && SSL_pending(ssl_) > 0; }

    // Clears what it releases, so the destructor's call after an explicit close does nothing. The
    // notice is sent only once the handshake is finished, since OpenSSL rejects a shutdown during
    // one.
    void close(Ending how) override {
        if (ssl_) {
            // One close_notify, without waiting for the client's: the socket goes now.
            if (how != Ending::Abort && SSL_is_init_finished(ssl_))
                SSL_shutdown(ssl_);
            // Leaves the descriptor open, because SSL_set_fd() does not hand over ownership;
            // endSocket() closes it.
            SSL_free(ssl_);
            ssl_ = nullptr;
        }
        if (socket_ >= 0) {
            endSocket(socket_, how);
            socket_ = -1;
        }
    }

    int socket() const override { return socket_; }

private:
    // After a call that returned `rc`: waits for what OpenSSL wants, or says
    // the connection is finished.
    bool waitAfter(int rc, Deadline deadline) {
        // Reading may need the socket writable and the reverse, so the direction comes from
        // OpenSSL and not from the caller.
        switch (SSL_get_error(ssl_, rc)) {
        case SSL_ERROR_WANT_READ:
            return waitForSocket(socket_, POLLIN, deadline);
        case SSL_ERROR_WANT_WRITE:
            return waitForSocket(socket_, POLLOUT, deadline);
        default:
            return false;
        }
    }

    int socket_;
    SSL* ssl_;
};

} // namespace

std::unique_ptr<Transport> tlsTransport(int socket, SSL_CTX* context) {
    return std::make_unique<TlsTransport>(socket, context);
}

} // namespace kestros::webserver
