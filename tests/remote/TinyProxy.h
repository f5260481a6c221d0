#pragma once

#include "support/TempDir.h"

#include <string>
#include <sys/types.h>

namespace kestros::test {

// A real HTTP proxy (Debian's tinyproxy) on a loopback port of its own, started
// for one test and stopped with it. It adds a "Via" header naming itself to
// what it forwards, so a test can tell whether a request came through it.
class TinyProxy {
public:
    // With a user, the proxy wants basic authentication with these credentials.
    explicit TinyProxy(const std::string& user = {}, const std::string& password = {});
    ~TinyProxy();
    TinyProxy(const TinyProxy&) = delete;
    TinyProxy& operator=(const TinyProxy&) = delete;

    int port() const { return port_; }
    static bool available();

private:
    TempDir dir_;
    int port_ = 0;
    pid_t pid_ = -1;
};

} // namespace kestros::test
