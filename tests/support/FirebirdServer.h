#pragma once

#include <string>

namespace kestros::test {

// The private Firebird server that CTest starts for server tests.
struct FirebirdServer {
    // "127.0.0.1/PORT:" + path, for a database file in the server's own folder.
    static std::string connectionString(const std::string& fileName);
    static std::string databasePath(const std::string& fileName);
    static std::string host(); // "127.0.0.1/PORT"
    // The SYSDBA password chosen when the server package was installed.
    static std::string sysdbaPassword();
};

} // namespace kestros::test
