#pragma once

#include <filesystem>
#include <string>

namespace kestros::soak {

// A private Firebird server, run with tests/support/firebird-server.sh, that
// a benchmark or test may kill as a crash would and start again. Needs root
// (the server runs as user firebird).
class FirebirdServerControl {
public:
    FirebirdServerControl(std::filesystem::path script, std::filesystem::path folder, int port);

    void start(); // returns once it listens; throws std::runtime_error
    void kill();  // SIGKILL
    void stop();

    // A database file in the server's own folder, and its connection string.
    std::filesystem::path databasePath(const std::string& file) const;
    std::string connectionString(const std::string& file) const;
    int port() const { return port_; }

private:
    int run(const std::string& command) const;

    std::filesystem::path script_;
    std::filesystem::path folder_;
    int port_;
};

} // namespace kestros::soak
