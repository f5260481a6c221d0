// The window in local mode when its Firebird server goes away while it is open:
// the next "Consultar" reports the lost connection through the module's error
// handler and leaves the grid empty, and after the server is back a
// "Consultar" works in the same window. The server is one of this test's own,
// stopped as an administrator would and killed as a crash would.

#include "ModuleTestWorld.h"
#include "RecordedHostCalls.h"
#include "WindowHost.h"

#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/ui/UserMessages.h"
#include "module/UKestros.h"
#include "schema/DemoData.h"
#include "support/FirebirdServer.h"
#include "support/PrivateFirebirdServer.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kestros {
namespace {

const char* const kHint = "\r\rPara mais informações fale com o Administrador do Sistema";

struct Outage {
    const char* name;
    std::function<void(test::PrivateFirebirdServer&)> end;
};

void PrintTo(const Outage& o, std::ostream* os) { *os << o.name; }

class LocalOutage : public ::testing::TestWithParam<Outage> {
protected:
    void SetUp() override {
        // Made with embedded access before the server runs: it opens its files alone.
        demo::MainProfile profile;
        profile.today = demo::localToday();
        profile.months = 1;
        profile.payees = 8;
        demo::createMainDatabase(server_.databasePath("principal.fdb").string(), profile);
        server_.start();
        database_ = server_.connectionString("principal.fdb");

        place_.writeHostSnapshots();
    }

    std::size_t ledgerRowsToday() const {
        fb::Attachment att = fb::Attachment::attach(database_, test::PrivateFirebirdServer::sysdba());
        fb::Transaction tra = fb::Transaction::start(att);
        const TableData rows = fb::Statement::prepare(att, tra, "select count(*) from kestros where data = current_date")
                                   .fetchAll(tra, {});
        return static_cast<std::size_t>(rows.value(0, 0).asInt64());
    }

    void consult() { window_.click("BtConsultar"); }

    test::PrivateFirebirdServer server_{"outage"};
    std::string database_;
    test::HostPlace place_;
    test::WindowHost window_; // last, so the window closes first
    test::MessageRecorder& messages_ = window_.messages;
};

TEST_P(LocalOutage, TheNextQueryReportsItAndTheOneAfterTheRestartWorks) {
    const std::size_t today = ledgerRowsToday();
    ASSERT_GT(today, 0u);
    TFormPrincipal* form = &window_.open(database_, test::FirebirdServer::sysdbaPassword(), "Kestros - local");
    ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    ASSERT_EQ(form->Qry_Kestros().recordCount(), today);

    GetParam().end(server_);
    consult();

    ASSERT_EQ(messages_.shown.size(), 1u);
    const std::string& text = messages_.shown[0].text;
    EXPECT_EQ(messages_.shown[0].kind, MessageKind::Information);
    EXPECT_TRUE(text.starts_with("A conexão com o banco de dados caiu (" + database_ + ")")) << text;
    EXPECT_TRUE(text.ends_with(kHint)) << text;
    const std::string log = test::readFileBytes(place_.errorLog());
    EXPECT_NE(log.find("Tipo de Erro.........: kestros::ConnectionLostError\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Objeto com foco......: "), std::string::npos) << log;
    EXPECT_FALSE(form->Qry_Kestros().isActive()) << "the rows of the query before stay on show";
    EXPECT_EQ(window_.gridRows(), 0);
    EXPECT_FALSE(form->AIBQNV().connected()) << "the dead attachment is dropped";

    // Still down: the next attempt to connect fails with Firebird's own message.
    consult();
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_NE(messages_.shown[1].text.find("Unable to complete network request to host \"127.0.0.1\""),
              std::string::npos)
        << messages_.shown[1].text;

    server_.start();
    consult();
    EXPECT_EQ(messages_.shown.size(), 2u) << messages_.shown.back().text;
    EXPECT_TRUE(form->AIBQNV().connected());
    EXPECT_EQ(form->Qry_Kestros().recordCount(), today);
    EXPECT_EQ(window_.gridRows(), static_cast<int>(today));
    EXPECT_NE(window_.control<QLabel>("LSaldoGeral").text().toStdString(), "0,00")
        << "the balances come from the server again";
}

INSTANTIATE_TEST_SUITE_P(Ends, LocalOutage,
                         ::testing::Values(Outage{"Stopped", [](test::PrivateFirebirdServer& s) { s.stop(); }},
                                           Outage{"Killed", [](test::PrivateFirebirdServer& s) { s.kill(); }}),
                         [](const ::testing::TestParamInfo<Outage>& p) { return std::string(p.param.name); });

} // namespace
} // namespace kestros
