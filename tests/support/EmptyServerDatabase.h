#pragma once

#include <string>

namespace kestros::test {

// An empty database of this process's own on the tests' Firebird server,
// dropped at the end. The server checks passwords, which embedded access does
// not. The file's name carries the process id: the cases of one test program
// run side by side, and two processes creating one file race each other.
class EmptyServerDatabase {
public:
    explicit EmptyServerDatabase(const std::string& stem);
    ~EmptyServerDatabase();
    EmptyServerDatabase(const EmptyServerDatabase&) = delete;
    EmptyServerDatabase& operator=(const EmptyServerDatabase&) = delete;

    // "127.0.0.1/PORT:" + the file's path.
    const std::string& connectionString() const { return connectionString_; }

private:
    std::string connectionString_;
};

} // namespace kestros::test
