#pragma once

#include <memory>
#include <vector>

namespace kestros::bench {

// Connections that each send the start of a request head and then nothing:
// what a client that wants to lock others out of a web server opens, from one
// loopback address of its own (127.0.0.2). Closed when the object goes.
class SlowHeads {
public:
    SlowHeads(int port, int count);
    ~SlowHeads();
    SlowHeads(const SlowHeads&) = delete;
    SlowHeads& operator=(const SlowHeads&) = delete;

    // How many the server has not closed yet.
    int stillOpen() const;

private:
    std::vector<int> sockets_;
};

} // namespace kestros::bench
