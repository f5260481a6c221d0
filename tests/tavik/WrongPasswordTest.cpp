#include "data/fb/DatabaseError.h"
#include "data/fb/FbAttachment.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "support/FirebirdServer.h"
#include "support/HostEnvironment.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <utility>

namespace kestros {
namespace {

// Embedded access checks no password, so this needs the real server.
TEST(FirebirdServerLogin, AWrongPasswordIsRefusedWithTheServersMessage) {
    test::HostEnvironment host;
    // The process id keeps the name apart from that of another test process running at the same
    // time.
    const std::string file = "wrong-password-" + std::to_string(::getpid()) + ".fdb";
    fb::AttachOptions sysdba;
    sysdba.user = "SYSDBA";
    sysdba.password = test::FirebirdServer::sysdbaPassword();
    // The database must exist before the login is tried, or the error could be about the file and
    // not the password.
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

    // The same object must be able to connect after a refused attempt once its password is put
    // right.
    conn.params() = {"user_name=SYSDBA", "password=" + sysdba.password};
    conn.setConnected(true);
    EXPECT_TRUE(conn.connected());
    // Disconnects first, because Firebird does not drop a database that another attachment still
    // uses.
    conn.setConnected(false);
    fb::Attachment::attach(test::FirebirdServer::connectionString(file), sysdba).dropDatabase();
}

// Sets an environment variable for a scope and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Firebird's client fills a user name or password left out of an attachment
// from ISC_USER and ISC_PASSWORD; with the administrator's there, an empty
// login would be the administrator's. It is refused before anything is sent.
TEST(FirebirdServerLogin, AnEmptyUserOrPasswordNeverLogsInAsTheEnvironmentsUser) {
    test::HostEnvironment host;
    const std::string file = "empty-credentials-" + std::to_string(::getpid()) + ".fdb";
    fb::AttachOptions sysdba;
    sysdba.user = "SYSDBA";
    sysdba.password = test::FirebirdServer::sysdbaPassword();
    fb::Attachment::create(test::FirebirdServer::connectionString(file), sysdba).detach();
    const ScopedVariable user("ISC_USER", "SYSDBA");
    const ScopedVariable password("ISC_PASSWORD", sysdba.password);

    const std::pair<std::string, std::string> logins[] = {{"", ""}, {"SYSDBA", ""}, {"", sysdba.password}};
    for (const auto& [u, p] : logins) {
        fb::AttachOptions o = sysdba;
        o.user = u;
        o.password = p;
        try {
            fb::Attachment::attach(test::FirebirdServer::connectionString(file), o).detach();
            ADD_FAILURE() << "attached as \"" << u << "\"";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.sqlState(), "28000") << e.what();
            EXPECT_NE(std::string(e.what()).find("vazi"), std::string::npos) << e.what();
        }
        // The module's own connection takes the same road.
        TTavikIBDatabase conn;
        conn.setDatabaseName(test::FirebirdServer::connectionString(file));
        conn.params() = {"user_name=" + u, "password=" + p};
        EXPECT_THROW(conn.setConnected(true), DatabaseError);
        EXPECT_FALSE(conn.connected());
    }
    fb::Attachment::attach(test::FirebirdServer::connectionString(file), sysdba).dropDatabase();
}

struct CredentialCase {
    const char* name;
    std::string user;
    std::string password;
    const char* message; // part of the error's text
};

class CredentialsFirebirdCannotTake : public ::testing::TestWithParam<CredentialCase> {};

// A user name over 31 bytes aborts a Firebird 3 server, and an accent in one
// used to fail on the client's side before any check: each is now refused as
// wrong credentials, and the server still answers afterwards.
TEST_P(CredentialsFirebirdCannotTake, AreRefusedAsWrongCredentialsAndTheServerLivesOn) {
    const std::string file = "credentials-" + std::to_string(::getpid()) + ".fdb";
    fb::AttachOptions sysdba;
    sysdba.user = "SYSDBA";
    sysdba.password = test::FirebirdServer::sysdbaPassword();
    fb::Attachment::create(test::FirebirdServer::connectionString(file), sysdba).detach();
    fb::AttachOptions bad = sysdba;
    bad.user = GetParam().user;
    bad.password = GetParam().password;
    try {
        fb::Attachment::attach(test::FirebirdServer::connectionString(file), bad).detach();
        // Unlike FAIL, this records the failure without leaving the test, so the database is still
        // dropped below.
        ADD_FAILURE() << "attached";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.sqlState(), "28000") << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
    fb::Attachment::attach(test::FirebirdServer::connectionString(file), sysdba).dropDatabase();
}

// The limits count bytes: 32 letters A are one over 31, and 16 times Ç at two bytes each in UTF-8
// also make 32. JOÃO is within the limit, so it gets the ordinary refusal text instead of the one
// about length. The name of each case becomes part of the test name, so it may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Credentials, CredentialsFirebirdCannotTake,
    ::testing::Values(CredentialCase{"UserOf32Bytes", std::string(32, 'A'), "x", "no máximo 31"},
                      CredentialCase{"UserOf32BytesWithAccents", "ÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇ", "x", "no máximo 31"},
                      CredentialCase{"PasswordOf256Bytes", "SYSDBA", std::string(256, 'x'), "no máximo 255"},
                      CredentialCase{"UserWithAccents", "JOÃO", "x", "user name and password are not defined"}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace kestros
