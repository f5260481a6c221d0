/*
 * Turns command-line words into a ServerConfig and checks the result, then checks which
 * configurations validate accepts, when startupWarning speaks, which host a connection string
 * names and which hosts DatabaseHosts allows. The steps are kept apart: parseCommandLine throws
 * UsageError for words it cannot read, while validate throws ConfigError for readable settings
 * that must not be combined. Two table-driven suites cover the listen address rules and the
 * connection strings. The last test joins the pieces, from parsed options through
 * allowedDatabaseHosts to DatabaseHosts.
 */
#include "webserver/CommandLine.h"
#include "webserver/ConnectionString.h"
#include "webserver/DatabaseHosts.h"
#include "webserver/ServerConfig.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>

namespace kestros::webserver {
namespace {

TEST(CommandLine, DefaultsListenOnLoopbackThroughAFirebirdServer) {
    // Starts as true so that the check below proves the parser clears the flag itself.
    bool help = true;
    const ServerConfig c = parseCommandLine({}, help);
    EXPECT_FALSE(help);
    EXPECT_EQ(c.listen, "127.0.0.1");
    EXPECT_EQ(c.moduleName, "iqnvwebserver.dll");
    EXPECT_FALSE(c.embedded);
    EXPECT_TRUE(c.wireCrypt);
    // The defaults need no further option to start: plain HTTP is accepted here because the listen
    // address is loopback.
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
    // The returned configuration is dropped on purpose; a request for help is reported through the
    // flag alone.
    parseCommandLine({"--help"}, help);
    EXPECT_TRUE(help);
}

TEST(CommandLine, RefusesWhatItCannotRead) {
    bool help = false;
    // Each row fails for its own reason: a missing value, a value that is no number, a port above
    // 65535, a count below the minimum, a level above the maximum, a word other than on or off, an
    // unknown option, and a negative size.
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
    // The wildcard address refused above now passes. Both fields have to change: clearing embedded
    // lifts the loopback rule, but without insecureHttp the plain HTTP rule would still refuse the
    // address.
    c.embedded = false;
    c.listen = "0.0.0.0";
    c.insecureHttp = true;
    EXPECT_NO_THROW(validate(c));
}

// Every request carries a database password: off loopback it travels in TLS,
// unless the operator says plain HTTP on purpose - and is then warned.
struct ExposureCase {
    const char* listen;
    bool tls;
    bool insecureHttp;
    bool accepted;
    // Also checked for refused rows, where it is false: a configuration that cannot start gets an
    // error and no warning.
    bool warned;
};

class Exposure : public ::testing::TestWithParam<ExposureCase> {};

TEST_P(Exposure, PlainHttpOffLoopbackNeedsSayingSo) {
    const ExposureCase& e = GetParam();
    ServerConfig c;
    c.listen = e.listen;
    // Neither file is created here, so the accepted rows need validate to go by the names being
    // set, not by what the files hold.
    if (e.tls) {
        c.tlsCertificate = "c.pem";
        c.tlsKey = "k.pem";
    }
    c.insecureHttp = e.insecureHttp;
    if (e.accepted) {
        EXPECT_NO_THROW(validate(c)) << e.listen;
    } else {
        // Caught by hand instead of with EXPECT_THROW because the message matters too: it has to
        // name the option that lets the operator go ahead.
        try {
            validate(c);
            ADD_FAILURE() << e.listen << " was accepted";
        } catch (const ConfigError& err) {
            EXPECT_NE(std::string(err.what()).find("--insecure-http"), std::string::npos) << err.what();
        }
    }
    EXPECT_EQ(startupWarning(c).has_value(), e.warned) << e.listen;
}

INSTANTIATE_TEST_SUITE_P(Addresses, Exposure,
                         ::testing::Values(ExposureCase{"127.0.0.1", false, false, true, false},
                                           ExposureCase{"::1", false, true, true, false},
                                           ExposureCase{"0.0.0.0", false, false, false, false},
                                           ExposureCase{"192.168.0.10", false, false, false, false},
                                           ExposureCase{"::", false, false, false, false},
                                           ExposureCase{"0.0.0.0", true, false, true, false},
                                           ExposureCase{"0.0.0.0", false, true, true, true},
                                           ExposureCase{"192.168.0.10", true, true, true, false}),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(CommandLine, ReadsTheConnectionLimits) {
    bool help = false;
    const ServerConfig d = parseCommandLine({}, help);
    EXPECT_EQ(d.maxConnections, 256u);
    EXPECT_EQ(d.keepAliveTimeout, std::chrono::seconds(5));
    EXPECT_EQ(d.requestTimeout, std::chrono::seconds(30));
    EXPECT_EQ(d.writeTimeout, std::chrono::seconds(10));
    EXPECT_EQ(d.shutdownGrace, std::chrono::seconds(10));
    // A grace time of 0 is a valid value, unlike 0 for --max-connections or --request-timeout,
    // which the loop below expects to be refused.
    const ServerConfig c =
        parseCommandLine({"--max-connections", "40", "--keep-alive-timeout", "2", "--request-timeout", "7",
                          "--write-timeout", "3", "--shutdown-grace", "0"},
                         help);
    EXPECT_EQ(c.maxConnections, 40u);
    EXPECT_EQ(c.keepAliveTimeout, std::chrono::seconds(2));
    EXPECT_EQ(c.requestTimeout, std::chrono::seconds(7));
    EXPECT_EQ(c.writeTimeout, std::chrono::seconds(3));
    EXPECT_EQ(c.shutdownGrace, std::chrono::seconds(0));
    // The limits are checked at both ends: 3601 seconds must already be too long for
    // --shutdown-grace, and -1 too short for --keep-alive-timeout.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--max-connections", "0"}, {"--request-timeout", "0"},
                                               {"--keep-alive-timeout", "-1"}, {"--write-timeout", "x"},
                                               {"--shutdown-grace", "3601"}})
        EXPECT_THROW(parseCommandLine(bad, help), UsageError) << bad[0];
}

TEST(CommandLine, ReadsTheTransportOptions) {
    bool help = false;
    const ServerConfig c =
        parseCommandLine({"--tls-cert", "/etc/qnv/c.pem", "--tls-key", "/etc/qnv/k.pem", "--insecure-http"}, help);
    EXPECT_EQ(c.tlsCertificate, "/etc/qnv/c.pem");
    EXPECT_EQ(c.tlsKey, "/etc/qnv/k.pem");
    EXPECT_TRUE(c.insecureHttp);
    // The certificate and key decide the scheme; insecureHttp is set here as well and does not
    // turn it back to http.
    EXPECT_EQ(c.scheme(), "https");
    EXPECT_THROW(parseCommandLine({"--tls-cert"}, help), UsageError);
}

struct ConnectionCase {
    const char* text;
    std::optional<std::string> host; // nullopt: no database server
};

class ConnectionStrings : public ::testing::TestWithParam<ConnectionCase> {};

TEST_P(ConnectionStrings, NameTheHostTheClientWouldConnectTo) {
    EXPECT_EQ(databaseServerHost(GetParam().text), GetParam().host) << GetParam().text;
    // One expected value serves both functions, which must agree: a string names a database server
    // exactly when a host can be read from it.
    EXPECT_EQ(namesDatabaseServer(GetParam().text), GetParam().host.has_value()) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Strings, ConnectionStrings,
    ::testing::Values(ConnectionCase{"localhost:/data/qnv.fdb", "localhost"}, ConnectionCase{"srv:C:\\DADOS.FDB", "srv"},
                      ConnectionCase{"127.0.0.1/3057:/db/x.fdb", "127.0.0.1"}, ConnectionCase{"[::1]/3050:/db/x.fdb", "::1"},
                      ConnectionCase{"inet://host/db", "host"}, ConnectionCase{"INET4://host:3050//db", "host"},
                      ConnectionCase{"inet://[::1]:3050/db", "::1"}, ConnectionCase{"srv:employee", "srv"},
                      ConnectionCase{"/data/qnv.fdb", std::nullopt}, ConnectionCase{"C:\\DADOS.FDB", std::nullopt},
                      ConnectionCase{"employee", std::nullopt}, ConnectionCase{"xnet://db", std::nullopt},
                      ConnectionCase{"\\\\srv\\share\\db.fdb", std::nullopt}, ConnectionCase{"dir/db.fdb", std::nullopt},
                      ConnectionCase{"host:", std::nullopt}, ConnectionCase{"host/:db", std::nullopt},
                      ConnectionCase{"", std::nullopt}, ConnectionCase{"inet://", std::nullopt},
                      ConnectionCase{"inet://host", std::nullopt}),
    [](const ::testing::TestParamInfo<ConnectionCase>& param) { return "string" + std::to_string(param.index); });

TEST(DatabaseHosts, MatchNamesWithoutCaseAndAddressesInAnySpellingButNothingElse) {
    const DatabaseHosts hosts({"localhost", "127.0.0.1", "::1", "DBHost"});
    // 0:0:0:0:0:0:0:1 passes because it is the same address as ::1, and dbhost because names
    // ignore case. The refused list below holds near misses: the short form 127.1, a trailing dot,
    // a longer name with an allowed one as its prefix, and the empty string.
    for (const char* allowed : {"localhost", "LOCALHOST", "127.0.0.1", "::1", "0:0:0:0:0:0:0:1", "dbhost"})
        EXPECT_TRUE(hosts.allows(allowed)) << allowed;
    for (const char* refused : {"127.0.0.2", "127.1", "localhost.", "dbhost2", "", "10.0.0.1", "::2"})
        EXPECT_FALSE(hosts.allows(refused)) << refused;
}

TEST(DatabaseHosts, DefaultToLoopbackTheListenAddressAndThisMachineUnlessGiven) {
    ServerConfig c;
    c.listen = "10.1.2.3";
    const DatabaseHosts defaults(allowedDatabaseHosts(c));
    char name[256] = {};
    // The length leaves out the last byte of the zeroed buffer, so the name stays terminated even
    // if gethostname fills all it was given.
    ASSERT_EQ(::gethostname(name, sizeof name - 1), 0);
    for (const char* allowed : {"localhost", "127.0.0.1", "::1", "10.1.2.3", static_cast<const char*>(name)})
        EXPECT_TRUE(defaults.allows(allowed)) << allowed;
    c.listen = "0.0.0.0";
    EXPECT_FALSE(DatabaseHosts(allowedDatabaseHosts(c)).allows("0.0.0.0"));

    bool help = false;
    // The option may be repeated and its values add up, but together they replace the defaults:
    // localhost, allowed above, is refused once any host is given.
    const ServerConfig given = parseCommandLine({"--allow-db-host", "db1", "--allow-db-host", "10.0.0.9"}, help);
    const DatabaseHosts only(allowedDatabaseHosts(given));
    EXPECT_TRUE(only.allows("DB1"));
    EXPECT_TRUE(only.allows("10.0.0.9"));
    EXPECT_FALSE(only.allows("localhost"));
    EXPECT_THROW(parseCommandLine({"--allow-db-host", ""}, help), UsageError);
}

} // namespace
} // namespace kestros::webserver
