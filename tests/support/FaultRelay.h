#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestros::test {

// A TCP relay on a loopback port of its own in front of a real server
// (127.0.0.1:upstream), which can be told to fail the way networks and servers
// fail: refuse connections as a server that is down does, take a request and
// close without an answer, take one and never answer, or cut a reply after so many bytes (with a
// clean close or a reset). The fault chosen applies to the connections
// accepted after it; relaying is the default.
class FaultRelay {
public:
    explicit FaultRelay(int upstreamPort);
    ~FaultRelay();
    FaultRelay(const FaultRelay&) = delete;
    FaultRelay& operator=(const FaultRelay&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void pass();
    // Nothing listens on the port any more (connections are refused) until pass().
    void refuse();
    // Reads the request, then closes the connection without a word.
    void closeWithoutAnswer();
    // Reads the request and never answers.
    void stall();
    // Relays the request, then the reply's first `bytes` bytes (headers
    // included), then closes the client's connection: with a reset when asked,
    // otherwise as a server that stops and closes does.
    void cutReplyAfter(std::size_t bytes, bool reset = false);

    // Connections accepted so far.
    std::size_t connections() const { return accepted_; }
    // What each relayed connection's client sent, in the order they came: the
    // requests as they reached the server.
    std::vector<std::string> requests() const;
    // The bytes relayed from the server to the clients so far, headers
    // included: what the replies cost on the wire.
    std::uint64_t replyBytes() const { return replyBytes_; }

private:
    enum class Mode { Pass, CloseWithoutAnswer, Stall, Cut };
    struct Fault {
        Mode mode = Mode::Pass;
        std::size_t cutAfter = 0;
        bool reset = false;
    };

    void listen();
    void setFault(Fault f);
    void acceptLoop();
    void serve(int client, Fault fault, std::size_t index);
    bool waitReadable(int fd) const;

    int upstream_;
    int port_ = 0;
    std::atomic<int> listener_{-1};
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> accepted_{0};
    std::atomic<std::uint64_t> replyBytes_{0};
    mutable std::mutex mutex_;
    Fault fault_;
    std::vector<std::string> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

} // namespace kestros::test
