#include "webserver/CommandLine.h"
#include "webserver/ConnectionString.h"
#include "webserver/ServerConfig.h"

#include <gtest/gtest.h>

namespace kestros::webserver {
namespace {

TEST(CommandLine, DefaultsListenOnLoopbackThroughAFirebirdServer) {
    bool help = true;
    const ServerConfig c = parseCommandLine({}, help);
    EXPECT_FALSE(help);
    EXPECT_EQ(c.listen, "127.0.0.1");
    EXPECT_EQ(c.moduleName, "iqnvwebserver.dll");
    EXPECT_FALSE(c.embedded);
    EXPECT_TRUE(c.wireCrypt);
    EXPECT_NO_THROW(validate(c));
}

TEST(CommandLine, ReadsEveryOption) {
    bool help = false;
    const ServerConfig c = parseCommandLine({"--listen", "0.0.0.0", "--port", "9000", "--module", "qnv.dll",
                                             "--threads", "4", "--max-body", "1000", "--compression-level", "6",
                                             "--wire-crypt", "off", "--max-idle", "2", "--idle-timeout", "5",
                                             "--quiet"},
                                            help);
    EXPECT_EQ(c.listen, "0.0.0.0");
    EXPECT_EQ(c.port, 9000);
    EXPECT_EQ(c.moduleName, "qnv.dll");
    EXPECT_EQ(c.threads, 4);
    EXPECT_EQ(c.maxBodyBytes, 1000u);
    EXPECT_EQ(c.compressionLevel, 6);
    EXPECT_FALSE(c.wireCrypt);
    EXPECT_EQ(c.maxIdleAttachments, 2u);
    EXPECT_EQ(c.idleTimeout, std::chrono::seconds(5));
    EXPECT_TRUE(c.quiet);
    parseCommandLine({"--help"}, help);
    EXPECT_TRUE(help);
}

TEST(CommandLine, RefusesWhatItCannotRead) {
    bool help = false;
    const std::vector<std::vector<std::string>> bad = {
        {"--port"}, {"--port", "x"}, {"--port", "70000"}, {"--threads", "0"}, {"--compression-level", "10"},
        {"--wire-crypt", "maybe"}, {"--bogus"}, {"--max-body", "-1"}};
    for (const auto& args : bad)
        EXPECT_THROW(parseCommandLine(args, help), UsageError) << args[0];
}

// Firebird checks no password for files opened in-process, so that mode never
// faces the network.
TEST(ServerConfig, EmbeddedAccessOnlyOnLoopback) {
    ServerConfig c;
    c.embedded = true;
    for (const char* address : {"127.0.0.1", "127.1.2.3", "::1", "localhost"}) {
        c.listen = address;
        EXPECT_NO_THROW(validate(c)) << address;
    }
    for (const char* address : {"0.0.0.0", "::", "192.168.0.10", "example.com", "128.0.0.1"}) {
        c.listen = address;
        EXPECT_THROW(validate(c), ConfigError) << address;
    }
    c.embedded = false;
    c.listen = "0.0.0.0";
    EXPECT_NO_THROW(validate(c));
}

struct ConnectionCase {
    const char* text;
    bool server;
};

class ConnectionStrings : public ::testing::TestWithParam<ConnectionCase> {};

TEST_P(ConnectionStrings, TellServerAccessFromFileAccess) {
    EXPECT_EQ(namesDatabaseServer(GetParam().text), GetParam().server) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Strings, ConnectionStrings,
    ::testing::Values(ConnectionCase{"localhost:/data/qnv.fdb", true}, ConnectionCase{"srv:C:\\DADOS.FDB", true},
                      ConnectionCase{"127.0.0.1/3057:/db/x.fdb", true}, ConnectionCase{"[::1]/3050:/db/x.fdb", true},
                      ConnectionCase{"inet://host/db", true}, ConnectionCase{"INET4://host:3050//db", true},
                      ConnectionCase{"srv:employee", true}, ConnectionCase{"/data/qnv.fdb", false},
                      ConnectionCase{"C:\\DADOS.FDB", false}, ConnectionCase{"employee", false},
                      ConnectionCase{"xnet://db", false}, ConnectionCase{"\\\\srv\\share\\db.fdb", false},
                      ConnectionCase{"dir/db.fdb", false}, ConnectionCase{"host:", false},
                      ConnectionCase{"host/:db", false}, ConnectionCase{"", false}, ConnectionCase{"inet://", false}));

} // namespace
} // namespace kestros::webserver
