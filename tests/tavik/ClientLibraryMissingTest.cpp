// A workstation without a Firebird client: ctest starts this program with
// KESTROS_FBCLIENT naming a library that does not exist. Local mode then says
// so in Portuguese, naming the library; multi-tier mode never needs it.
#include "data/fb/DatabaseError.h"
#include "data/fb/FbAttachment.h"
#include "data/fb/FbClient.h"
#include "data/packet/ResultPacket.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"
#include "tests/remote/RecordingServer.h"
#include "support/HostEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace kestros {
namespace {

std::string missingLibrary() {
    const char* name = std::getenv("KESTROS_FBCLIENT");
    return name != nullptr ? name : "";
}

TEST(ClientLibraryMissing, LocalModeSaysWhichLibraryIsMissingEveryTime) {
    // An unset variable ends the test here, before any connect. On a machine that has the client,
    // the attempts below would fail for some other reason, or not at all.
    ASSERT_NE(missingLibrary().find("missing"), std::string::npos) << "run through ctest";
    test::HostEnvironment host;
    TTavikIBDatabase db;
    db.setDatabaseName("/srv/qnv/KESTROS.FDB");
    db.params() = {"user_name=SYSDBA", "password=masterkey"};
    // The second round shows that a failed load leaves nothing behind that changes the next
    // attempt: it must throw again, with the library still named in the message.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            db.setConnected(true);
            ADD_FAILURE() << "connected without a client library";
        } catch (const DatabaseError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("Não foi possível carregar a biblioteca cliente do Firebird (" + missingLibrary() +
                                   ")"),
                      std::string::npos)
                << message;
            // The message also has to point to the web server, the mode that works without the
            // library.
            EXPECT_NE(message.find("servidor web"), std::string::npos) << message;
        }
        EXPECT_FALSE(db.connected());
    }
    EXPECT_FALSE(fb::clientLoaded());
}

TEST(ClientLibraryMissing, MultiTierModeRunsItsQueriesWithoutTheLibrary) {
    test::RecordingServer server;
    TableData rows;
    rows.addField({"NOME", DataType::String, 20, 0, "\"CONTAS\".\"NOME\""});
    // This one row is the server's whole answer, so the record count of 1 below can only come from
    // the reply.
    rows.appendRow({Value("Caixa")});
    server.respondWith(test::RecordingServer::reply(200, packet::encode(rows)));
    test::HostEnvironment host;
    // Written before setConnected, because the mode and the address are taken from the file at
    // connect.
    host.writeIni("WebServerActive=1\r\nURLBase=" + server.url() + "\r\n");

    TTavikIBDatabase db;
    db.setDatabaseName("/srv/qnv/KESTROS.FDB");
    db.params() = {"user_name=SYSDBA", "password=masterkey"};
    TTavikIBTransaction tr;
    tr.setDefaultDatabase(&db);
    TTavikIBQuery q;
    q.setDatabase(&db);
    q.setTransaction(&tr);
    db.setConnected(true);
    tr.setActive(true);
    q.setSQLText("select nome from contas");
    q.open();
    EXPECT_EQ(q.recordCount(), 1u);
    // The single request is the query's own: connecting and activating the transaction must send
    // none.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(fb::clientLoaded());
}

} // namespace
} // namespace kestros
