/*
 * Builds the addresses of the test server and its database files from two compile-time constants,
 * and reads the SYSDBA password from a file on the machine.
 */
#include "support/FirebirdServer.h"

#include <fstream>
#include <stdexcept>

namespace kestros::test {

std::string FirebirdServer::host() { return "127.0.0.1/" + std::to_string(KESTROS_TEST_FB_PORT); }

std::string FirebirdServer::databasePath(const std::string& fileName) {
    return std::string(KESTROS_TEST_FB_DIR) + "/db/" + fileName;
}

std::string FirebirdServer::connectionString(const std::string& fileName) {
    return host() + ":" + databasePath(fileName);
}

std::string FirebirdServer::sysdbaPassword() {
    std::ifstream in("/etc/firebird/3.0/SYSDBA.password");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "ISC_PASSWORD=";
        // Only a line that starts with the key counts. One pair of surrounding quotes is removed;
        // a file that cannot be opened gives no lines and ends in the exception below.
        if (line.rfind(key, 0) == 0) {
            std::string value = line.substr(key.size());
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return value;
        }
    }
    throw std::runtime_error("no ISC_PASSWORD in /etc/firebird/3.0/SYSDBA.password");
}

} // namespace kestros::test
