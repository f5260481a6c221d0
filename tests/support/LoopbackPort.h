#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>

namespace kestros::test {

// 127.0.0.1 at `port`; port 0 binds to any free port.
inline sockaddr_in loopbackAddress(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    return addr;
}

// A TCP port on 127.0.0.1 that nothing listens on at the moment of the call:
// for a server a test is about to start, or to find nothing there.
int freeLoopbackPort();

// Whether a connection to 127.0.0.1 at `port` is accepted now.
bool somethingListensOn(int port);

} // namespace kestros::test
