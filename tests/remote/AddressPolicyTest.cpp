// What the module checks before it sends anything: the address is an http or
// https one, plain HTTP stays on this machine unless the INI allows more, and
// addresses are shown without their user and password.

#include "support/HostEnvironment.h"
#include "tests/remote/RecordingServer.h"
#include "tests/remote/SampleTable.h"

#include "data/packet/ResultPacket.h"
#include "data/remote/RemoteErrors.h"
#include "data/remote/ServerAddress.h"
#include "data/tavik/TQNVAppDataSet.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <optional>

namespace kestros::remote {
namespace {

TEST(LoopbackHost, OnlyThisMachineCounts) {
    struct Case {
        const char* host;
        bool loopback;
    };
    for (const Case& c : {Case{"localhost", true}, Case{"LOCALHOST", true}, Case{"127.0.0.1", true},
                          Case{"127.255.3.4", true}, Case{"[::1]", true}, Case{"::1", true},
                          Case{"[::ffff:127.0.0.1]", true}, Case{"128.0.0.1", false}, Case{"10.0.0.1", false},
                          Case{"0.0.0.0", false}, Case{"[::]", false}, Case{"[::ffff:10.0.0.1]", false},
                          Case{"localhost.example.com", false}, Case{"127.0.0.1.example.com", false},
                          Case{"qnv.example", false}, Case{"", false}})
        EXPECT_EQ(isLoopbackHost(c.host), c.loopback) << c.host;
}

TEST(ShownAddress, NeverCarriesCredentialsOrControlBytes) {
    EXPECT_EQ(shownAddress("http://ana:S3nha@127.0.0.1:8080/x/sql"), "http://127.0.0.1:8080/x/sql");
    EXPECT_EQ(shownAddress("https://ana@qnv.example/x"), "https://qnv.example/x");
    EXPECT_EQ(shownAddress("http://h/a@b"), "http://h/a@b") << "an @ in the path is no user";
    EXPECT_EQ(shownAddress("ana:S3nha@proxy.local"), "proxy.local");
    EXPECT_EQ(shownAddress(std::string("http://h\r\nX: y\0z", 16)), "http://h??X: y?z");
}

// A local address of this machine that is not loopback, where one exists.
std::optional<std::string> nonLoopbackAddress() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return std::nullopt;
    std::optional<std::string> found;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        if (!isLoopbackHost(text))
            found = text;
    }
    ::freeifaddrs(list);
    return found;
}

struct AddressCase {
    const char* name;
    std::string url;   // {port} is the recording server's
    std::string proxy; // ProxyHost; empty for none
    bool allowHttp;
    bool refused;      // refused before anything is sent
    const char* says;
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class PlainHttp : public ::testing::TestWithParam<AddressCase> {};

TEST_P(PlainHttp, LeavesThisMachineOnlyWhenAllowed) {
    const AddressCase& c = GetParam();
    const std::optional<std::string> lan = nonLoopbackAddress();
    if ((c.url.find("{lan}") != std::string::npos || c.proxy.find("{lan}") != std::string::npos) && !lan)
        GTEST_SKIP() << "this machine has no address but loopback";
    test::RecordingServer server(true);
    server.respondWith(test::RecordingServer::reply(200, packet::encode(test::sampleTable())));
    const auto fill = [&](std::string s) {
        for (const auto& [key, value] :
             {std::pair<std::string, std::string>{"{port}", std::to_string(server.port())}, {"{lan}", lan.value_or("")}})
            for (std::size_t at; (at = s.find(key)) != std::string::npos;)
                s.replace(at, key.size(), value);
        return s;
    };

    TQNVAppDataSet ds;
    ds.settings().url = fill(c.url);
    ds.settings().password = "S3nha-do-banco";
    ds.settings().transport.allowPlainHttp = c.allowHttp;
    ds.settings().transport.connectTimeout = std::chrono::seconds(2);
    if (!c.proxy.empty()) {
        ds.settings().useProxy = true;
        ds.settings().proxyHost = fill(c.proxy);
        ds.settings().proxyPort = server.port();
    }
    try {
        ds.remoteStatement("select * from contas", false);
        EXPECT_FALSE(c.refused) << "sent to " << ds.settings().url;
    } catch (const HttpError& e) {
        EXPECT_EQ(e.kind() == HttpError::Kind::Refused, c.refused) << e.what();
        if (c.refused) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("S3nha"), std::string::npos) << e.what();
        }
    }
    if (c.refused) {
        EXPECT_TRUE(server.requests().empty()) << "a refused request reached the server";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, PlainHttp,
    ::testing::Values(
        AddressCase{"LoopbackByAddress", "http://127.0.0.1:{port}", "", false, false, ""},
        AddressCase{"LoopbackByName", "http://localhost:{port}", "", false, false, ""},
        AddressCase{"AnotherMachine", "http://{lan}:{port}", "", false, true, "WebServerAllowHttp=1"},
        AddressCase{"AnotherMachineAllowed", "http://{lan}:{port}", "", true, false, ""},
        AddressCase{"AnotherMachineByName", "http://qnv.example:{port}", "", false, true, "https://"},
        AddressCase{"ThroughAProxyOnAnotherMachine", "http://127.0.0.1:{port}", "{lan}", false, true,
                    "HTTP sem criptografia"},
        AddressCase{"ThroughALoopbackProxy", "http://127.0.0.1:1", "127.0.0.1", false, false, ""},
        AddressCase{"CredentialsInTheAddressAreNotShown", "http://ana:S3nha-do-banco@192.0.2.1:{port}", "", false, true,
                    "http://192.0.2.1:"},
        AddressCase{"NoScheme", "127.0.0.1:{port}", "", false, true, "URLBase"},
        AddressCase{"AnotherScheme", "ftp://127.0.0.1:{port}", "", false, true, "só http:// e https://"},
        AddressCase{"FileScheme", "file:///etc/passwd", "", true, true, "não é válido"},
        AddressCase{"Blank", "http://127.0.0.1:{port}/a b", "", false, true, "espaços ou caracteres de controle"},
        AddressCase{"LineBreak", "http://127.0.0.1:{port}\r\nX-Injected: 1", "", false, true,
                    "espaços ou caracteres de controle"},
        AddressCase{"Nul", std::string("http://127.0.0.1:{port}\0.example.com", 36), "", false, true,
                    "espaços ou caracteres de controle"},
        AddressCase{"Empty", "", "", false, true, "URLBase"}),
    [](const ::testing::TestParamInfo<AddressCase>& p) { return std::string(p.param.name); });

// The same refusal through the INI file, which is where an administrator would
// change it.
TEST(PlainHttpFromIni, WebServerAllowHttpLetsItThrough) {
    test::RecordingServer server(true);
    server.respondWith(test::RecordingServer::reply(200, packet::encode(test::sampleTable())));
    test::HostEnvironment host;
    for (const bool allow : {false, true}) {
        host.writeIni("WebServerActive=1\r\nURLBase=http://qnv.invalid:" + std::to_string(server.port()) +
                      "\r\nWebServerConnectTimeout=2\r\n" + (allow ? "WebServerAllowHttp=1\r\n" : ""));
        TTavikIBDatabase conn;
        conn.setConnected(true);
        TTavikIBQuery q;
        q.setDatabase(&conn);
        q.setSQLText("select * from contas");
        try {
            q.open();
            ADD_FAILURE() << "qnv.invalid cannot be reached";
        } catch (const HttpError& e) {
            // Allowed, the request is tried and finds no such host.
            EXPECT_EQ(e.kind(), allow ? HttpError::Kind::Unreachable : HttpError::Kind::Refused) << e.what();
        }
    }
}

} // namespace
} // namespace kestros::remote
