#pragma once

#include "data/fb/FbAttachment.h"

#include <filesystem>
#include <string>

namespace kestros::test {

// A Firebird server of one test's own, on a free loopback port, for tests that
// stop, kill and restart it (the shared server of FirebirdServer.h must stay
// up for everyone). It runs through tests/support/firebird-server.sh, so it is
// configured like the shared one; its folder is removed with the object.
class PrivateFirebirdServer {
public:
    // `name` keeps the folders of several such servers apart; not started yet.
    explicit PrivateFirebirdServer(const std::string& name);
    ~PrivateFirebirdServer(); // stops the server
    PrivateFirebirdServer(const PrivateFirebirdServer&) = delete;
    PrivateFirebirdServer& operator=(const PrivateFirebirdServer&) = delete;

    void start();
    void stop();   // as an administrator stops the service
    void kill();   // SIGKILL, as a crash or the OOM killer would

    int port() const { return port_; }
    // Where database files for this server go; create them with embedded
    // access while the server is stopped (it opens them exclusively).
    std::filesystem::path databasePath(const std::string& fileName) const;
    std::string connectionString(const std::string& fileName) const;
    static fb::AttachOptions sysdba();

private:
    void script(const std::string& arguments) const;

    std::filesystem::path dir_;
    int port_ = 0;
};

} // namespace kestros::test
