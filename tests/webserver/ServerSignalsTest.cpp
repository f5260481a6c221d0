#include "tests/webserver/RawHttp.h"
#include "tests/webserver/ServerProcess.h"

#include "bench/soak/RunCommand.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/remote/FormEncoding.h"
#include "data/remote/HttpClient.h"
#include "data/remote/RemoteErrors.h"
#include "data/remote/ReplyReader.h"
#include "support/ScratchDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace kestros {
namespace {

// The exit status and output of gfix validating `database` (it needs the
// database to itself).
std::pair<int, std::string> validate(const std::string& database, const test::TempDir& dir) {
    const int status = soak::runCommand({"gfix", "-v", "-full", "-user", "SYSDBA", database}, dir / "gfix.txt");
    std::ifstream in(dir / "gfix.txt");
    return {status, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

// The files the embedded engine leaves in its lock folder. After a clean exit
// only the empty fb_init stays; a process that died leaves its lock table,
// monitoring and trace files behind.
std::vector<std::string> lockFilesLeft(const std::filesystem::path& folder) {
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename() != "fb_init")
            left.push_back(e.path().filename().string());
    return left;
}

// kill -TERM (or Ctrl+C) must end qnv-webserver as an operator expects: the
// requests in flight get the grace time, what still runs then is cancelled
// and rolled back, and the process exits - where Firebird's own signal
// handling would shut its attachments and leave it running. In-process
// (--embedded) the engine's lock files show whether it ended cleanly.
class ServerSignals : public ::testing::TestWithParam<int> {};

TEST_P(ServerSignals, EndRequestsRollBackAndExitCleanly) {
    test::ScratchDatabase db;
    db.run("create table saldo (id integer primary key, valor integer)");
    db.run("insert into saldo values (1, 100)");
    db.run("create table lancamentos (cliente integer, seq integer, primary key (cliente, seq))");
    const test::TempDir lock;
    test::ServerProcess server({"--embedded", "--port", "0", "--shutdown-grace", "1"},
                               {"FIREBIRD_LOCK=" + lock.path().string()});
    const int port = server.port();
    ASSERT_GT(port, 0) << server.read("err.txt");
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/iqnvwebserver.dll/sql";
    const auto body = [&](const std::string& sql) {
        return remote::formEncode({{"z", "false"}, {"db", db.path()}, {"u", "SYSDBA"}, {"p", "x"}, {"q", sql}});
    };

    // A client that stops reading a large reply half-way, and keeps its socket open.
    test::RawConnection stalled(port);
    ASSERT_TRUE(stalled.send(test::formPost("/iqnvwebserver.dll/sql",
                                            body("select first 3000000 a.rdb$field_name, b.rdb$field_name "
                                                 "from rdb$fields a, rdb$fields b, rdb$fields c"))));
    ASSERT_GE(stalled.receiveAtLeast(64 * 1024, 30000).size(), 64u * 1024);

    // A statement that changes a row, then runs on far past the grace time.
    std::string longReply = "(none)";
    std::thread longRunning([&] {
        try {
            remote::HttpClient client;
            longReply = client.post(url, body("execute block as declare i bigint = 0; begin "
                                              "update saldo set valor = 0 where id = 1; "
                                              "while (i < 100000000000) do i = i + 1; end"));
        } catch (const remote::HttpError& e) {
            longReply = e.what();
        }
    });

    // Clients posting entries until the server goes; each counts what it was told was stored.
    constexpr int kClients = 4;
    std::atomic<int> acknowledged{0};
    std::vector<std::thread> posting;
    for (int c = 0; c < kClients; ++c)
        posting.emplace_back([&, c] {
            remote::HttpClient client;
            for (int seq = 0;; ++seq) {
                try {
                    const std::string r = client.post(url, body("insert into lancamentos values (" +
                                                                std::to_string(c) + ", " + std::to_string(seq) + ")"));
                    if (r != "OK")
                        return;
                    ++acknowledged;
                } catch (const remote::HttpError&) {
                    return;
                }
            }
        });
    while (acknowledged < 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    EXPECT_EQ(server.signal(GetParam(), std::chrono::seconds(30)), 0) << server.read("err.txt");
    for (auto& t : posting)
        t.join();
    longRunning.join();

    const std::string err = server.read("err.txt");
    EXPECT_NE(err.find(GetParam() == SIGINT ? "SIGINT recebido" : "SIGTERM recebido"), std::string::npos) << err;
    EXPECT_NE(err.find("qnv-webserver: encerrado"), std::string::npos) << err;
    EXPECT_NE(longReply, "OK");

    // The stalled reply was cut, and reads as cut: no rows are taken for the whole.
    std::string stalledBytes = stalled.receive(2000).bytes;
    remote::ReplyReader reader(false, true);
    try {
        reader.feed(stalledBytes.substr(std::min(stalledBytes.size(), stalledBytes.find("\r\n\r\n") + 4)));
        EXPECT_NE(reader.finish().kind, remote::ReplyOutcome::Kind::Rows);
    } catch (const remote::ReplyError&) {
        // refused outright: as good
    }

    EXPECT_TRUE(lockFilesLeft(lock.path()).empty()) << lockFilesLeft(lock.path()).front();
    const auto [gfixStatus, gfixOutput] = validate(db.path(), lock);
    EXPECT_EQ(gfixStatus, 0) << gfixOutput;
    EXPECT_EQ(gfixOutput, "");

    fb::Attachment att = db.attach();
    fb::Transaction tra = fb::Transaction::start(att);
    const std::int64_t stored =
        fb::Statement::prepare(att, tra, "select count(*) from lancamentos").fetchAll(tra, {}).value(0, 0).asInt64();
    EXPECT_GE(stored, acknowledged.load()); // every acknowledged entry is there
    EXPECT_LE(stored, acknowledged.load() + kClients); // at most one in flight per client besides
    EXPECT_EQ(fb::Statement::prepare(att, tra, "select valor from saldo").fetchAll(tra, {}).value(0, 0).asInt64(), 100);
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerSignals, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& param) { return param.param == SIGINT ? "Interrupt" : "Terminate"; });

} // namespace
} // namespace kestros
