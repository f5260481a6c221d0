/*
 * Sends statements through a real tinyproxy to a RecordingServer and checks which route they took
 * and what credentials the proxy accepted. The fixture prepares a valid reply and the data set's
 * address; each test starts its proxy and then fills in the proxy settings, since the port is
 * known only once the proxy exists. The route is read from the Via header of the recorded request.
 */
#include "tests/remote/RecordingServer.h"
#include "tests/remote/SampleTable.h"
#include "tests/remote/TinyProxy.h"

#include "data/packet/ResultPacket.h"
#include "data/remote/RemoteErrors.h"
#include "data/tavik/TQNVAppDataSet.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "support/HostEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kestros {
namespace {

using test::RecordingServer;
using test::TinyProxy;

class ThroughAProxy : public ::testing::Test {
protected:
    // GTEST_SKIP in SetUp also keeps the test body from running, so the tests can start a
    // TinyProxy without asking again whether it is installed.
    void SetUp() override {
        if (!TinyProxy::available())
            GTEST_SKIP() << "tinyproxy is not installed (scripts/install-deps.sh installs it)";
        server.respondWith(RecordingServer::reply(200, packet::encode(test::sampleTable())));
        ds.settings().url = server.url();
    }
    void useProxy(const TinyProxy& proxy, std::string user = {}, std::string password = {}) {
        ds.settings().useProxy = true;
        ds.settings().proxyHost = "127.0.0.1";
        ds.settings().proxyPort = proxy.port();
        ds.settings().proxyUser = std::move(user);
        ds.settings().proxyPass = std::move(password);
    }
    // The proxy names itself in a Via header on what it forwards.
    bool cameThroughTheProxy() {
        // Only the latest request is judged. A missing Via header reads as an empty string, which
        // counts as a direct request.
        const auto requests = server.requests();
        return !requests.empty() && requests.back().header("Via").find("tinyproxy") != std::string::npos;
    }

    RecordingServer server;
    TQNVAppDataSet ds;
};

TEST_F(ThroughAProxy, WithoutAProxyUserNoAuthenticationIsSent) {
    TinyProxy proxy;
    useProxy(proxy);
    ds.remoteStatement("select * from t", false);
    EXPECT_TRUE(ds.isActive());
    EXPECT_TRUE(cameThroughTheProxy());
    // The form's first field, eight characters long, shows that the body got through the proxy as
    // well as the headers.
    EXPECT_EQ(server.requests().back().body.substr(0, 8), "z=false&");
}

TEST_F(ThroughAProxy, BasicAuthenticationWhenAProxyUserIsSet) {
    TinyProxy proxy("alice", "s3cret");
    useProxy(proxy, "alice", "s3cret");
    ds.remoteStatement("select * from t", false);
    EXPECT_TRUE(ds.isActive());
    EXPECT_TRUE(cameThroughTheProxy());
}

TEST_F(ThroughAProxy, AProxyThatWantsCredentialsRefusesRequestsWithoutOrWithWrongOnes) {
    TinyProxy proxy("alice", "s3cret");
    // The first round has no credentials and the second a wrong password; useProxy overwrites both
    // settings each time.
    for (const auto& [user, password] : {std::pair<std::string, std::string>{"", ""}, {"alice", "wrong"}}) {
        useProxy(proxy, user, password);
        try {
            ds.remoteStatement("select * from t", false);
            FAIL() << "the proxy let a request through for user '" << user << "'";
        } catch (const remote::HttpError& e) {
            // tinyproxy answers a plain HTTP/1.0 request with 401, others with 407.
            EXPECT_TRUE(e.status() == 407 || e.status() == 401) << e.what();
        }
        EXPECT_FALSE(ds.isActive());
    }
    // Neither attempt may get past the proxy, so the server must have recorded nothing.
    EXPECT_TRUE(server.requests().empty());
}

// The settings alone choose the route: a proxy from the environment is not used.
TEST_F(ThroughAProxy, WithUseProxyOffTheRequestGoesStraightToTheServer) {
    // The host and port are filled in but useProxy is not switched on, so those two settings alone
    // must not bring the proxy into use.
    TinyProxy proxy;
    // The variable names a proxy that really runs: a request that followed it would succeed and be
    // given away by its Via header.
    const std::string env = "http://127.0.0.1:" + std::to_string(proxy.port());
    ::setenv("http_proxy", env.c_str(), 1);
    ::setenv("HTTP_PROXY", env.c_str(), 1);
    ds.settings().proxyHost = "127.0.0.1";
    ds.settings().proxyPort = proxy.port();
    ds.remoteStatement("select * from t", false);
    ::unsetenv("http_proxy");
    ::unsetenv("HTTP_PROXY");
    EXPECT_TRUE(ds.isActive());
    EXPECT_FALSE(cameThroughTheProxy());
}

// The query takes the proxy from the INI file's keys through its connection.
TEST_F(ThroughAProxy, TheIniFilesProxyKeysReachTheQuery) {
    TinyProxy proxy("bob", "pa55-word");
    test::HostEnvironment host;
    // The file is written before the connection is created, so the keys are there whenever the
    // connection reads them. Nothing is set on the query itself; its proxy can only come through
    // setDatabase.
    host.writeIni("WebServerActive=1\r\nURLBase=" + server.url() + "\r\nProxyEnabled=1\r\nProxyHost=127.0.0.1\r\n"
                  "ProxyPorta=" + std::to_string(proxy.port()) + "\r\nProxyUsuario=bob\r\nProxySenha=pa55-word\r\n");
    TTavikIBDatabase conn;
    conn.setConnected(true);
    TTavikIBQuery q;
    q.setDatabase(&conn);
    q.setSQLText("select * from t");
    q.open();
    EXPECT_TRUE(q.isActive());
    EXPECT_TRUE(cameThroughTheProxy());
}

} // namespace
} // namespace kestros
