#include "tests/webserver/RawHttp.h"

#include "data/remote/FormEncoding.h"
#include "support/ScratchDatabase.h"
#include "webserver/WebServer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kestros::webserver {
namespace {

using test::bodyOf;
using test::statusOf;

std::string healthOf(int port) {
    return test::rawExchange(port, "GET /iqnvwebserver.dll/health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

// What a balancer checks: a server that reaches the databases it opened
// answers 200, counting them and naming none, to anyone who asks. Databases
// a client merely named, and could not open, count for nothing: no client
// takes a server out of service.
TEST(HealthCheck, CountsTheDatabasesOpenedLatelyAndIgnoresTheOnesThatNeverOpened) {
    const test::ScratchDatabase db;
    ServerConfig c;
    c.port = 0;
    c.embedded = true;
    c.quiet = true;
    WebServer server(c, nullptr);
    const int port = server.start();

    const std::string fresh = healthOf(port);
    EXPECT_EQ(statusOf(fresh), 200) << fresh;
    EXPECT_NE(bodyOf(fresh).find("nenhum banco"), std::string::npos) << fresh;

    const auto query = [&](const std::string& database) {
        return statusOf(test::rawExchange(
            port, test::formPost("/iqnvwebserver.dll/sql",
                                 remote::formEncode({{"z", "false"}, {"db", database}, {"u", "SYSDBA"}, {"p", "x"},
                                                     {"q", "select 1 from rdb$database"}}))));
    };
    EXPECT_EQ(query(db.path()), 200);
    (void)query(db.path() + ".missing"); // answered with the error page

    const std::string served = healthOf(port);
    EXPECT_EQ(statusOf(served), 200) << served;
    EXPECT_NE(bodyOf(served).find("1 banco responde"), std::string::npos) << served;
    EXPECT_EQ(served.find(db.path()), std::string::npos) << served;
    EXPECT_NE(served.find("no-store"), std::string::npos) << served;
    // Anything else that is no POST is still refused.
    EXPECT_EQ(statusOf(test::rawExchange(port, "GET /iqnvwebserver.dll/sql HTTP/1.0\r\n\r\n")), 405);
}

} // namespace
} // namespace kestros::webserver
