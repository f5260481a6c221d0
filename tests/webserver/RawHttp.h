#pragma once

#include <optional>
#include <string>

namespace kestros::test {

// Sends `request` as it is to 127.0.0.1:port and returns everything the server
// answers until it closes the connection, or gives up after `timeoutMs` of
// silence, or hangs up once `maxBytes` have arrived. For requests no proper
// client would send, and for clients that leave half-way.
std::string rawExchange(int port, const std::string& request, int timeoutMs = 5000,
                        std::size_t maxBytes = std::string::npos);

// One client connection driven by hand: bytes sent when the test says, and
// reading that tells a server that closed from one that went quiet.
class RawConnection {
public:
    // From `from` (a loopback address such as "127.0.0.2") when given, so a
    // test can be several clients.
    explicit RawConnection(int port, const char* from = nullptr);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // False once the server has closed or reset the connection.
    bool send(const std::string& bytes);
    // Everything that arrives until the server closes the connection (closed
    // true) or nothing more came for `quietMs` (closed false).
    struct Received {
        std::string bytes;
        bool closed = false;
    };
    Received receive(int quietMs);
    // What arrives until there are at least `bytes` of it, or `timeoutMs` of silence.
    std::string receiveAtLeast(std::size_t bytes, int timeoutMs);
    // Whatever arrives until `bytes` holds at least one complete reply.
    std::string receiveReply(int timeoutMs);

private:
    enum class Read { Got, Quiet, Closed };
    // What one wait of at most `timeoutMs` brought, appended to `bytes`.
    Read readInto(std::string& bytes, int timeoutMs);

    int socket_;
    std::string pending_; // read past the last reply handed out
};

// The body of a complete reply at the start of `bytes` (chunked or with a
// length), and where it ends; nullopt while incomplete.
struct ParsedReply {
    std::string head; // status line and headers
    std::string body; // chunks joined
    std::size_t end = 0;
};
std::optional<ParsedReply> parseReply(const std::string& bytes);

// A form POST as the module sends it.
std::string formPost(const std::string& path, const std::string& body);
// The same as an HTTP/1.1 client sends it; `extraHeaders` end in "\r\n".
std::string formPost11(const std::string& path, const std::string& body, const std::string& extraHeaders = "");

// The status of a raw reply ("HTTP/1.1 413 ..." gives 413), 0 when there is none.
int statusOf(const std::string& reply);
std::string bodyOf(const std::string& reply);

} // namespace kestros::test
