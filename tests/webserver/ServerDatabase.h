#pragma once

#include "data/fb/FbAttachment.h"
#include "data/table/TableData.h"

#include <string>

namespace kestros::test {

// A database on the tests' private Firebird server, created for one test suite
// and dropped with it; it is reached the way qnv-webserver reaches databases by
// default, through the server, which checks passwords.
class ServerDatabase {
public:
    explicit ServerDatabase(const std::string& name);
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    const std::string& connectionString() const { return connectionString_; }
    static fb::AttachOptions sysdba();
    fb::Attachment attach() const;
    void run(const std::string& sql) const;
    // The table the module's own Firebird fetcher gives for `sql`.
    TableData fetch(const std::string& sql) const;

private:
    std::string connectionString_;
};

} // namespace kestros::test
