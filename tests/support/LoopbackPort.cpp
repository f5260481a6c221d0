/*
 * Asks the kernel for an unused loopback port and probes whether a given port accepts connections;
 * neither function keeps its socket open past the call.
 */
#include "support/LoopbackPort.h"

#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace kestros::test {

int freeLoopbackPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = loopbackAddress(0);
    socklen_t len = sizeof addr;
    // Binding to port 0 makes the kernel choose a port. getsockname then writes that choice into
    // addr, which is where the return value comes from.
    const bool ok = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    if (s >= 0)
        ::close(s);
    if (!ok)
        throw std::runtime_error("no free port on loopback");
    return ntohs(addr.sin_port);
}

bool somethingListensOn(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in addr = loopbackAddress(port);
    const bool accepted = ::connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(s);
    return accepted;
}

} // namespace kestros::test
