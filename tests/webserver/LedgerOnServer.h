#pragma once

#include "data/fb/FbAttachment.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace kestros::test {

// A main database of the demo's shape with a generated ledger, made in-process
// in a Firebird server's database folder and then handed to the server's
// user, so the server serves it. Dropped through the server when it goes.
class LedgerOnServer {
public:
    LedgerOnServer(const std::filesystem::path& file, std::string connectionString, std::size_t rows);
    ~LedgerOnServer();
    LedgerOnServer(const LedgerOnServer&) = delete;
    LedgerOnServer& operator=(const LedgerOnServer&) = delete;

    const std::string& connectionString() const { return connectionString_; }
    static fb::AttachOptions sysdba();

private:
    std::string connectionString_;
};

} // namespace kestros::test
