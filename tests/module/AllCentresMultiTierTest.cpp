// "Todos os CDs" in multi-tier mode: every centre is asked through our web
// server (in this process, behind a relay that records the requests), one
// request per centre for the rows, all at once; the rows and balances are
// those isql-fb reads from the three databases, and a centre the server
// cannot open is marked while the others are shown.
#include "AllCentresOracle.h"
#include "ModuleTestWorld.h"
#include "WindowHost.h"

#include "data/dataset/VisibleRows.h"
#include "module/UKestros.h"
#include "support/FaultRelay.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

namespace kestros {
namespace {

using test::CentreOracle;
using test::demoCentre;
using test::money;

// The server and the expected figures are made once for the suite, because starting the one and
// running isql-fb for the other need not be repeated. Each test gets its own relay, host directory
// and window, so recorded requests and changed settings do not carry over to the next test.
class AllCentresMultiTier : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        last_ = demoCentre("BORVEX").stats.lastDay;
        // The period is the last day of BORVEX's data and the twenty days before it. The oracle's
        // SQL uses "between", which takes in both ends, so it covers 21 dates.
        first_ = DateTime{last_.days - 20, 0};
        // Before the server holds the files.
        oracle_ = new std::vector<CentreOracle>(test::everyCentreOracle(first_, last_));
        server_ = new test::InProcessWebServer;
    }
    // The window and relay belong to the fixture object of each test and are destroyed with it, so
    // they are gone before the server they talk to.
    static void TearDownTestSuite() {
        delete server_;
        delete oracle_;
    }

    void SetUp() override {
        // The relay comes first because its address goes into the settings as URLBase. The
        // settings in turn must be written before a test opens the window.
        relay_.emplace(server_->port());
        place_.writeHostSnapshots();
        place_.writeSettings({{"WebServerActive", "1"}, {"URLBase", relay_->url()}});
    }

    // Opens the window on BORVEX, sets the same period the oracle was read for, ticks the box and
    // runs the query. A test that changes the host's files has to do so before calling this.
    TFormPrincipal& queryAllCentres() {
        TFormPrincipal& form = window_.open(demoCentre("BORVEX").database);
        const auto date = [](DateTime d) {
            int y = 0, m = 0, day = 0;
            d.toDate(y, m, day);
            return QDate(y, m, day);
        };
        window_.control<QDateEdit>("Data1").setDate(date(first_));
        window_.control<QDateEdit>("Data2").setDate(date(last_));
        window_.control<QCheckBox>("CTodosCDs").click();
        window_.click("BtConsultar");
        return form;
    }

    // Groups the identifiers shown by centre. A centre gets a key when it has a row, so one
    // without rows is absent from the map, which the contains() and size() checks of the tests
    // rely on. Being sets, the values do not show a row that appears twice.
    std::map<std::string, std::set<std::string>> rowsByCentre(TFormPrincipal& form) {
        const VisibleRows rows(form.Qry_Kestros());
        const CellColumn cd = rows.column("CD"), coddh = rows.column("CODDH");
        std::map<std::string, std::set<std::string>> out;
        for (std::size_t i = 0; i < rows.size(); ++i)
            out[cd.value(i).asString()].insert(coddh.value(i).asString());
        return out;
    }
    std::string label(const char* name) { return window_.control<QLabel>(name).text().toStdString(); }

    static inline DateTime first_, last_;
    static inline std::vector<CentreOracle>* oracle_ = nullptr;
    static inline test::InProcessWebServer* server_ = nullptr;

    test::HostPlace place_;
    // Declared before the window and so destroyed after it: the window can still reach its server
    // while it closes.
    std::optional<test::FaultRelay> relay_;
    test::WindowHost window_; // last, so the window closes first
};

TEST_F(AllCentresMultiTier, EveryCentreIsAskedByARequestOfItsOwnAndGivesTheRowsIsqlReads) {
    TFormPrincipal& form = queryAllCentres();
    ASSERT_TRUE(window_.messages.shown.empty()) << window_.messages.shown.front().text;

    const auto byCentre = rowsByCentre(form);
    double general = 0, opening = 0, period = 0;
    for (const CentreOracle& o : *oracle_) {
        ASSERT_TRUE(byCentre.contains(o.centre)) << o.centre;
        EXPECT_EQ(byCentre.at(o.centre), o.coddh) << o.centre;
        general += o.general;
        opening += o.opening;
        period += o.period;
    }
    EXPECT_EQ(label("LSaldoGeral"), money(general));
    EXPECT_EQ(label("LSaldoAnterior"), money(opening));
    // The closing balance is the opening one plus the period's movement, so it has no query of its
    // own in the oracle.
    EXPECT_EQ(label("LSaldoFinal"), money(opening + period));

    // One ledger request per centre, each naming its own database.
    std::set<std::string> databases;
    std::size_t ledgerRequests = 0;
    for (const std::string& r : relay_->requests()) {
        // The text is the form-encoded start of "select * from kestros", with %2A for the asterisk
        // and + for a space. Requests for anything else are not counted.
        if (r.find("q=select+%2A+from+kestros") == std::string::npos)
            continue;
        ++ledgerRequests;
        const std::size_t db = r.find("&db=");
        // Cuts out the parameter with its name, so "&db=X&n=1" gives "&db=X". When it is the last
        // one, find returns npos and substr simply runs to the end of the request.
        databases.insert(r.substr(db, r.find('&', db + 1) - db));
    }
    EXPECT_EQ(ledgerRequests, 3u);
    // Both counts are needed: three requests to one database would satisfy the first check alone.
    EXPECT_EQ(databases.size(), 3u);
}

TEST_F(AllCentresMultiTier, ACentreTheServerCannotOpenIsMarkedAndTheOthersAreShown) {
    // Rewrites the centre list so that LITORAL points to a file this test does not create, while
    // the other two keep their paths. It is done before the window is opened.
    place_.writeSnapshot("seg07.data", test::demoWorld().supportDatabase,
                         "select nome, case when nome = 'LITORAL' then '" +
                             (place_.hostDir() / "sumiu.fdb").string() +
                             "' else db end as db from centros_distribuicao order by nome");
    TFormPrincipal& form = queryAllCentres();

    // The failure of one centre is told in a single message, not once per query or balance.
    ASSERT_EQ(window_.messages.shown.size(), 1u);
    EXPECT_NE(window_.messages.shown[0].text.find("LITORAL: "), std::string::npos) << window_.messages.shown[0].text;
    const auto byCentre = rowsByCentre(form);
    EXPECT_EQ(byCentre.size(), 2u);
    EXPECT_FALSE(byCentre.contains("LITORAL"));
    // The oracle keeps the order BORVEX, LITORAL, NORTE, so taking indexes 0 and 2 leaves out the
    // centre that failed.
    const CentreOracle& borvex = (*oracle_)[0];
    const CentreOracle& norte = (*oracle_)[2];
    EXPECT_EQ(label("LSaldoGeral"), money(borvex.general + norte.general) + " (parcial)");
    EXPECT_EQ(window_.control<QCheckBox>("CTodosCDs").toolTip().toStdString(),
              "Sem resposta: LITORAL. Os totais são parciais.");
}

} // namespace
} // namespace kestros
