#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kestros::bench {

// A TCP relay on a loopback port of its own that forwards every connection to
// 127.0.0.1:target and counts the bytes going both ways, so the bytes of two
// protocols can be compared on the wire, and the connections made through it.
// Only for measuring bytes and connections, never time.
class ByteCountingRelay {
public:
    explicit ByteCountingRelay(int targetPort);
    ~ByteCountingRelay();
    ByteCountingRelay(const ByteCountingRelay&) = delete;
    ByteCountingRelay& operator=(const ByteCountingRelay&) = delete;

    int port() const { return port_; }
    std::uint64_t bytes() const { return bytes_; }
    // Connections accepted since the relay started.
    int connections() const { return connections_; }
    void reset() { bytes_ = 0; }

private:
    void acceptLoop();
    void pump(int from, int to);

    int target_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> bytes_{0};
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

} // namespace kestros::bench
