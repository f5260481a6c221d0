// Two workstations posting at the same moments: two real processes, each
// posting back to back through the module's post path against one main
// database on the tests' Firebird server - directly, and through the real
// qnv-webserver. Their clocks often meet in the same millisecond; no post may
// be refused for it, none lost or stored twice, and no identifier may be used
// twice in the ledger or the cash book.
#include "PostingWorld.h"

#include "bench/postrace/PostRace.h"
#include "tests/webserver/ServerProcess.h"

#include <gtest/gtest.h>

namespace kestros {
namespace {

constexpr int kPostsEach = 150;

class ConcurrentPosts : public ::testing::Test {
protected:
    void SetUp() override { world.writeSnapshots(); }

    void raceAndCheck() {
        postrace::RaceOptions o;
        o.writer = KESTROS_POST_WRITER;
        o.database = world.main().connection();
        o.login = world.main().options();
        o.postsEach = kPostsEach;
        const postrace::RaceResult r = postrace::runRace(o);
        ASSERT_TRUE(r.writersEnded);
        EXPECT_EQ(r.refused, 0u) << r.firstRefusal;
        EXPECT_EQ(r.acknowledged.size(), 2u * kPostsEach);
        const postrace::StoredCount c = postrace::countStored(o.database, o.login, r.acknowledged);
        EXPECT_EQ(c.missing, 0u);
        EXPECT_EQ(c.ledgerRows, r.acknowledged.size());
        EXPECT_EQ(c.cashBookRows, r.acknowledged.size());
        EXPECT_EQ(c.ledgerTwice, 0u);
        EXPECT_EQ(c.cashBookTwice, 0u);
        EXPECT_EQ(c.unmatchedCashBook, 0u);
    }

    test::PostingWorld world{test::Where::Server};
};

TEST_F(ConcurrentPosts, LocallyEveryPostIsStoredOnceUnderAnIdentifierOfItsOwn) { raceAndCheck(); }

TEST_F(ConcurrentPosts, ThroughTheWebServerEveryPostIsStoredOnceUnderAnIdentifierOfItsOwn) {
    test::ServerProcess server({"--port", "0", "--quiet"});
    const int port = server.port();
    ASSERT_GT(port, 0) << server.read("err.txt");
    world.host().writeIni("WebServerActive=1\r\nURLBase=http://127.0.0.1:" + std::to_string(port) + "\r\n");
    raceAndCheck();
}

} // namespace
} // namespace kestros
