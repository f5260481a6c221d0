/*
 * Checks that the web server keeps database attachments open between requests and reuses one only
 * for the same user and password. The suite shares one database and one extra Firebird user, while
 * each test starts a web server of its own, so its attachment counts begin at zero. ask posts a
 * query and reads the reply; connectionId uses it to fetch current_connection, whose number tells
 * whether two requests ran on the same attachment.
 */
#include "tests/webserver/ServerDatabase.h"

#include "data/remote/ErrorPage.h"
#include "data/remote/FormEncoding.h"
#include "data/remote/HttpClient.h"
#include "data/remote/ReplyReader.h"
#include "support/FirebirdServer.h"
#include "webserver/WebServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <thread>

namespace kestros {
namespace {

// Each test runs in a process of its own, several at once: the user each
// creates and drops is its own too.
const std::string kUser = "KESTROS_REUSE_" + std::to_string(::getpid());

class AttachmentReuse : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db = new test::ServerDatabase("reuse");
        // Also succeeds if a user of this name is left from an earlier run, and then resets its
        // password.
        db->run("create or alter user " + kUser + " password 'Outra-Senha1'");
    }
    static void TearDownTestSuite() {
        // A failed drop must not keep the database object below from being deleted, so the
        // exception ends here.
        try {
            db->run("drop user " + kUser);
        } catch (...) {
        }
        delete db;
    }
    void SetUp() override {
        webserver::ServerConfig config;
        // Port 0 lets the system pick a free port; start returns the one picked, and url is built
        // from it.
        config.port = 0;
        config.threads = 16;
        server = std::make_unique<webserver::WebServer>(config, nullptr);
        url = "http://127.0.0.1:" + std::to_string(server->start()) + "/iqnvwebserver.dll/sql";
    }

    // The reply to one query, as the module would read it.
    remote::ReplyOutcome ask(const std::string& user, const std::string& password, const std::string& sql,
                             bool compressed = false) {
        remote::HttpClient client;
        // The reader must be given the same choice of compression as the z field sends, or it
        // would misread the reply.
        remote::ReplyReader reader(compressed, true);
        client.post(url,
                    remote::formEncode({{"z", compressed ? "true" : "false"},
                                        {"db", db->connectionString()},
                                        {"u", user},
                                        {"p", password},
                                        {"q", sql}}),
                    [&](std::string_view piece, std::uint64_t hint) { reader.feed(piece, hint); });
        return reader.finish();
    }
    std::int64_t connectionId(const std::string& user, const std::string& password) {
        const remote::ReplyOutcome out = ask(user, password, "select current_connection from rdb$database");
        EXPECT_EQ(out.kind, remote::ReplyOutcome::Kind::Rows) << out.message;
        // The check above records a failure but does not stop, so rows are read only if there are
        // some; -1 marks a failed query.
        return out.kind == remote::ReplyOutcome::Kind::Rows ? out.rows.value(0, 0).asInt64() : -1;
    }

    static test::ServerDatabase* db;
    std::unique_ptr<webserver::WebServer> server;
    std::string url;
};

test::ServerDatabase* AttachmentReuse::db = nullptr;

TEST_F(AttachmentReuse, TheSameCredentialsReuseOneAttachment) {
    const std::string sysdba = test::FirebirdServer::sysdbaPassword();
    const std::int64_t first = connectionId("SYSDBA", sysdba);
    EXPECT_EQ(connectionId("SYSDBA", sysdba), first);
    EXPECT_EQ(connectionId("SYSDBA", sysdba), first);
    // Three requests made one attachment, and it is idle again after the last of them.
    EXPECT_EQ(server->attachmentsMade(), 1u);
    EXPECT_EQ(server->idleAttachments(), 1u);
}

// An attachment opened with the right password must never serve a request
// with a wrong one, nor one of another user.
TEST_F(AttachmentReuse, OtherCredentialsNeverGetAnAttachmentOpenedForSomeoneElse) {
    const std::string sysdba = test::FirebirdServer::sysdbaPassword();
    const std::int64_t admin = connectionId("SYSDBA", sysdba);
    const std::int64_t other = connectionId(kUser, "Outra-Senha1");
    EXPECT_NE(admin, other);
    EXPECT_EQ(server->attachmentsMade(), 2u);

    // Two of the pairs use a password that is right for the other account, so a match on the
    // password alone would show up here as rows.
    for (const auto& [user, password] : {std::pair<std::string, std::string>{"SYSDBA", sysdba + "x"},
                                         {kUser, "wrong"}, {kUser, sysdba}, {"sysdba", "Outra-Senha1"}}) {
        const remote::ReplyOutcome out = ask(user, password, "select current_connection from rdb$database");
        EXPECT_EQ(out.kind, remote::ReplyOutcome::Kind::ErrorBox) << user << "/" << password;
        EXPECT_NE(out.message.find("user name and password"), std::string::npos) << out.message;
    }
    // Refused logins leave the count at 2, and the second user still gets the attachment opened
    // for it before them.
    EXPECT_EQ(server->attachmentsMade(), 2u);
    EXPECT_EQ(connectionId(kUser, "Outra-Senha1"), other);
}

// The server (or an administrator) may close an idle attachment; the next
// request then gets a fresh one instead of an error.
TEST_F(AttachmentReuse, AnAttachmentClosedByTheServerIsReplacedWithoutAFailedRequest) {
    const std::string sysdba = test::FirebirdServer::sysdbaPassword();
    const std::int64_t first = connectionId("SYSDBA", sysdba);
    // Deleting its row in mon$attachments makes Firebird close the attachment, so the web server
    // is left holding a dead one when the next request comes.
    db->run("delete from mon$attachments where mon$attachment_id = " + std::to_string(first));
    const std::int64_t second = connectionId("SYSDBA", sysdba);
    EXPECT_NE(second, first);
    // A failed query gives -1, which also differs from first; this check rules that out.
    EXPECT_GT(second, 0);
    EXPECT_EQ(server->attachmentsMade(), 2u);
}

// 16 clients at once, each checking every answer it gets.
TEST_F(AttachmentReuse, ManyClientsAtOnceEachGetTheirOwnAnswers) {
    const std::string sysdba = test::FirebirdServer::sysdbaPassword();
    std::atomic<int> wrong{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 16; ++t)
        clients.emplace_back([&, t] {
            for (int i = 0; i < 15; ++i) {
                // Differs for each client and turn, because i stays below 15: client 3 on turn 4
                // asks for 3004 * 2 and must get 6008. A reply that went to the wrong client would
                // therefore be counted.
                const int n = t * 1000 + i;
                try {
                    // Even turns ask for a compressed reply and odd ones for a plain one, so both
                    // kinds are under way together.
                    const remote::ReplyOutcome out = ask("SYSDBA", sysdba,
                                                         "select " + std::to_string(n) + " * 2 from rdb$database",
                                                         i % 2 == 0);
                    if (out.kind != remote::ReplyOutcome::Kind::Rows || out.rows.value(0, 0).asInt64() != 2 * n)
                        ++wrong;
                } catch (...) {
                    // An exception leaving a thread's function would end the whole process, so it
                    // is counted as a wrong answer instead.
                    ++wrong;
                }
            }
        });
    for (auto& c : clients)
        c.join();
    EXPECT_EQ(wrong.load(), 0);
    // No more than 16 of the 240 requests are under way at once, so a 17th attachment would mean
    // that an idle one was passed over.
    EXPECT_LE(server->attachmentsMade(), 16u);
}

} // namespace
} // namespace kestros
