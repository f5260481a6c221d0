#include "data/fb/DatabaseError.h"
#include "data/fb/FbAttachment.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "support/FirebirdServer.h"
#include "support/HostEnvironment.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace kestros {
namespace {

// Embedded access checks no password, so this needs the real server.
TEST(FirebirdServerLogin, AWrongPasswordIsRefusedWithTheServersMessage) {
    test::HostEnvironment host;
    const std::string file = "wrong-password-" + std::to_string(::getpid()) + ".fdb";
    fb::AttachOptions sysdba;
    sysdba.user = "SYSDBA";
    sysdba.password = test::FirebirdServer::sysdbaPassword();
    fb::Attachment created = fb::Attachment::create(test::FirebirdServer::connectionString(file), sysdba);
    created.detach();

    TTavikIBDatabase conn;
    conn.setDatabaseName(test::FirebirdServer::connectionString(file));
    conn.params() = {"user_name=SYSDBA", "password=not-the-password"};
    try {
        conn.setConnected(true);
        FAIL() << "connected with a wrong password";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("user name and password are not defined"), std::string::npos)
            << e.what();
        EXPECT_EQ(e.sqlState(), "28000");
    }
    EXPECT_FALSE(conn.connected());

    conn.params() = {"user_name=SYSDBA", "password=" + sysdba.password};
    conn.setConnected(true);
    EXPECT_TRUE(conn.connected());
    conn.setConnected(false);
    fb::Attachment::attach(test::FirebirdServer::connectionString(file), sysdba).dropDatabase();
}

} // namespace
} // namespace kestros
