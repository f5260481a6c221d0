/*
 * Opens the main window inside a host window over demo databases and cached snapshots, then
 * compares what its controls, ledger query, error log and host calls show with direct counts and
 * sums from the same databases. Tests first write the snapshots, then spoil or replace some where
 * the case needs it, and only then open the window, because start-up reads them. After that they
 * pick list entries or click "Consultar" and read the outcome from the query object, the labels
 * and the recorded messages. Parameterised suites cover the choice of the starting centre, broken
 * snapshots and the switch to another centre's database.
 */
#include "FormPrincipalFixture.h"
#include "ModuleTestWorld.h"
#include "support/LabelBuddies.h"
#include "support/MessageRecorder.h"
#include "RecordedHostCalls.h"

#include "cache/SnapshotCache.h"
#include "data/ui/UserMessages.h"
#include "data/format/NumberFormat.h"
#include "data/widgets/QtDateTime.h"
#include "module/ModuleAbi.h"
#include "module/ModuleErrorHandler.h"
#include "module/ModuleLauncher.h"
#include "module/UKestros.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestros {
namespace {

using test::countOf;
using test::demoCentre;
using test::numberOf;

using RecordingMessages = test::MessageRecorder;
using test::asQDate;
using test::itemsOf;
using test::kBrazil;
using test::today;

// Closing text of the error boxes raised after start-up. The error tests cut it off or append it
// to compare the message itself; start-up errors come without it.
const char* const kHint = "\r\rPara mais informações fale com o Administrador do Sistema";

// Gives these tests a suite name of their own and a common base for the parameterised suites
// below.
class FormPrincipalTest : public test::FormPrincipalFixture {};

TEST_F(FormPrincipalTest, OpensInsideTheHostOnTodaysLedgerOfAllPayees) {
    place_.writeHostSnapshots();
    TFormPrincipal& form = open();
    const std::string borvex = demoCentre("BORVEX").database;

    // The streamed text is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    EXPECT_EQ(form.windowTitle().toStdString(), "Kestros - teste");
    EXPECT_EQ(form.parentWidget(), host_.get());
    EXPECT_TRUE(form.isVisible());
    // The window fills its host: its geometry is in the host's coordinates, so it equals the
    // host's own rectangle.
    EXPECT_EQ(form.geometry(), host_->rect());
    EXPECT_TRUE(std::filesystem::exists(place_.cacheFolder() / "seg01.data"));

    EXPECT_EQ(itemsOf(control<QComboBox>("CCDs")), (std::vector<std::string>{"BORVEX", "LITORAL", "NORTE"}));
    EXPECT_EQ(control<QComboBox>("CCDs").currentText().toStdString(), "BORVEX");
    EXPECT_EQ(form.rememberedCentre(), "BORVEX");

    QComboBox& payees = control<QComboBox>("CFavorecidos");
    EXPECT_EQ(payees.currentIndex(), 0);
    EXPECT_EQ(payees.itemText(0).toStdString(), "TODOS");
    EXPECT_EQ(payees.count(), 1 + countOf(borvex, "select count(*) from favorecidos_kestros where ativo = 'SIM'"));

    // With all payees the statement has three lines; a picked payee adds a fourth, between the
    // period and the order.
    EXPECT_EQ(form.Qry_Kestros().sql(), (std::vector<std::string>{"select * from kestros",
                                                                    "where (data between :xdata1 and :xdata2)",
                                                                    "order by data, hora"}));
    // Fatal if it fails, since the parameters are read by index next.
    ASSERT_EQ(form.Qry_Kestros().params().count(), 2u);
    EXPECT_EQ(form.Qry_Kestros().params()[0].name(), "xdata1");
    EXPECT_EQ(form.Qry_Kestros().params()[0].value().asDateTime(), today());
    EXPECT_EQ(form.Qry_Kestros().params()[1].value().asDateTime(), today());
    const auto todays = countOf(borvex, "select count(*) from kestros where data = current_date");
    // Without a row for today the count below would compare zero with zero and prove nothing.
    ASSERT_GT(todays, 0);
    EXPECT_EQ(static_cast<std::int64_t>(form.Qry_Kestros().recordCount()), todays);

    // The general balance sums the whole table, not just the period asked for, so the expected
    // value has no date condition.
    EXPECT_EQ(control<QLabel>("LSaldoGeral").text().toStdString(),
              formatBalance(numberOf(borvex, "select sum(valor) from kestros"), kBrazil));
    EXPECT_EQ(control<QComboBox>("CCampos").currentText().toStdString(), "Cód DH");

    // The host heard of the window before its caption was set.
    const auto& calls = test::recordedHostCalls();
    // Exactly one call for the whole start-up; fatal because the entry is indexed below.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "SetLibOpen");
    EXPECT_EQ(calls[0].argument, 42);
    EXPECT_TRUE(calls[0].windowExists);
    // The title was recorded during the call, so it is still the one the window was built with,
    // while the final caption checked above came later.
    EXPECT_EQ(calls[0].windowTitle, "Formulário Padrão");
}

// Closing has a fixed order: drop the database connection, report the window closed, then enable
// the host again.
TEST_F(FormPrincipalTest, ClosingDisconnectsThenTellsTheHost) {
    place_.writeHostSnapshots();
    open();
    // Drops the call recorded while opening, so that the count below covers closing alone.
    test::recordedHostCalls().clear();
    form_->close();
    // Deferred deletion normally waits for the event loop, which is not running here. Delivering
    // those events by hand destroys the window now and turns the guarded pointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(form_.isNull()) << "the window frees itself when closed";
    const auto& calls = test::recordedHostCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "ResetLibOpen");
    EXPECT_EQ(calls[0].argument, 42);
    // The connection state was captured at the moment of the call, which is what proves that
    // disconnecting came first.
    EXPECT_FALSE(calls[0].mainDatabaseConnected);
    EXPECT_EQ(calls[1].name, "EnabledL1");
    EXPECT_EQ(calls[1].argument, 1);
}

// One start-up choice of centre: the stored default, the centres on offer and the one that must
// end up selected.
struct StoreCase {
    const char* name;
    const char* storeDefault; // nullptr: key absent
    // A condition placed after "where" in the snapshot's query; "1 = 1" keeps every centre.
    const char* centresFilter;
    const char* selected;
};

class StoreDefaultTest : public FormPrincipalTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreDefaultTest, SelectsTheCentreWithoutRegardToCase) {
    const StoreCase& c = GetParam();
    // The key is written only when the case has one, so "Absent" really runs without it.
    if (c.storeDefault != nullptr)
        place_.writeSettings({{"StoreDefault", c.storeDefault}});
    place_.writeHostSnapshots();
    // Must follow writeHostSnapshots(), which would otherwise put the full list of centres back
    // over this filtered one.
    place_.writeSnapshot("seg07.data", test::demoWorld().supportDatabase,
                         std::string("select nome, db from centros_distribuicao where ") + c.centresFilter);
    TFormPrincipal& form = open();

    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(control<QComboBox>("CCDs").currentText().toStdString(), c.selected);
    EXPECT_EQ(form.rememberedCentre(), c.selected);
    // Selecting the centre switches no database: the host's stays in use.
    EXPECT_EQ(form.AIBQNV().databaseName(), demoCentre("BORVEX").database);
}

// The stored name is matched without case: "norte" selects NORTE. With no key BORVEX is preferred,
// and an unknown name falls back to the first entry. As BORVEX is also the first of the full list,
// the last case leaves it out to show that the fallback is then LITORAL.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreDefaultTest,
    ::testing::Values(StoreCase{"Absent", nullptr, "1 = 1", "BORVEX"},
                      StoreCase{"LowerCase", "norte", "1 = 1", "NORTE"},
                      StoreCase{"MixedCase", "LiToRaL", "1 = 1", "LITORAL"},
                      StoreCase{"UnknownTakesTheFirst", "SUL", "1 = 1", "BORVEX"},
                      StoreCase{"AbsentWithoutBorvexTakesTheFirst", nullptr, "nome <> 'BORVEX'", "LITORAL"}),
    [](const ::testing::TestParamInfo<StoreCase>& p) { return std::string(p.param.name); });

// A way to damage the snapshots, and how far start-up gets with them. Centres are loaded before
// payees and payees before the ledger, so a failure leaves everything after it empty.
struct BrokenCache {
    const char* name;
    // Runs after the good snapshots are written and before the window opens.
    std::function<void(const test::HostPlace&)> spoil;
    const char* message; // nullptr: start-up goes on to the end
    int centres;         // entries of CCDs, -1 for all three
    bool payeesFilled;
    bool ledgerOpen;
};

class BrokenCacheTest : public FormPrincipalTest, public ::testing::WithParamInterface<BrokenCache> {};

TEST_P(BrokenCacheTest, StopsAtTheFailingStepAndKeepsTheWindow) {
    const BrokenCache& c = GetParam();
    place_.writeHostSnapshots();
    // Spoiling has to come between writing and opening: earlier it would be overwritten, later the
    // window would already have read the files.
    c.spoil(place_);
    TFormPrincipal& form = open();

    if (c.message) {
        ASSERT_EQ(messages_.shown.size(), 1u);
        // A start-up failure is shown as plain information with the bare message, without the hint
        // that later errors carry.
        EXPECT_EQ(messages_.shown[0].kind, MessageKind::Information);
        EXPECT_EQ(messages_.shown[0].title, "Information");
        EXPECT_EQ(messages_.shown[0].text, c.message);
    } else {
        EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    }
    // The steps before the failing one stay done.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle().toStdString(), "Kestros - teste");
    // Both connections are made before the snapshots are read, so they hold in every case here.
    EXPECT_TRUE(form.AIBQNV().connected());
    EXPECT_TRUE(form.DBSuporte().connected());
    EXPECT_EQ(control<QDateEdit>("Data1").date(), asQDate(today()));
    EXPECT_EQ(control<QComboBox>("CCDs").count(), c.centres < 0 ? 3 : c.centres);
    EXPECT_EQ(control<QComboBox>("CFavorecidos").count() > 0, c.payeesFilled);
    // The ledger query is the last step; it is active only if the centres and payees were read.
    EXPECT_EQ(form.Qry_Kestros().isActive(), c.ledgerOpen);
    // Start-up errors are shown, not logged.
    EXPECT_FALSE(std::filesystem::exists(place_.errorLog()));
}

// A missing file and an empty one differ. Without the file the step fails and start-up stops; a
// file with no rows gives an empty list and start-up goes on.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenCacheTest,
    ::testing::Values(
        BrokenCache{"MissingCentres",
                    [](const test::HostPlace& p) { std::filesystem::remove(p.cacheFolder() / "seg07.data"); },
                    "Cannot perform this operation on a closed dataset", 0, false, false},
        BrokenCache{"EmptyCentres",
                    [](const test::HostPlace& p) {
                        // The condition matches no row, so the file exists with its columns and
                        // nothing in it.
                        p.writeSnapshot("seg07.data", test::demoWorld().supportDatabase,
                                        "select nome, db from centros_distribuicao where 1 = 0");
                    },
                    nullptr, 0, true, true},
        BrokenCache{"MissingPayees",
                    [](const test::HostPlace& p) { std::filesystem::remove(p.cacheFolder() / "seg13.data"); },
                    "Cannot perform this operation on a closed dataset", -1, false, false}),
    [](const ::testing::TestParamInfo<BrokenCache>& p) { return std::string(p.param.name); });

TEST_F(FormPrincipalTest, EmptyCentresLeaveNoCentreRemembered) {
    place_.writeHostSnapshots();
    place_.writeSnapshot("seg07.data", test::demoWorld().supportDatabase,
                         "select nome, db from centros_distribuicao where 1 = 0");
    TFormPrincipal& form = open();
    // An empty list has no current entry, and the remembered name stays empty instead of keeping
    // some default.
    EXPECT_EQ(control<QComboBox>("CCDs").currentIndex(), -1);
    EXPECT_EQ(form.rememberedCentre(), "");
}

// The code is the part of the list entry before " - " and goes into the statement as shown there,
// so codes of different lengths must both come through whole.
TEST_F(FormPrincipalTest, PickingAPayeeFiltersTheLedgerByItsWholeCode) {
    place_.writeHostSnapshots();
    TFormPrincipal& form = open();
    const demo::DemoCentre& borvex = demoCentre("BORVEX");
    // Starts the period at the centre's first day and leaves its end at today, which lets the
    // counts below do without a date condition.
    control<QDateEdit>("Data1").setDate(asQDate(borvex.stats.firstDay));

    // The smallest code is padded to four digits; a five-digit one stays whole.
    const auto smallest = countOf(borvex.database, "select min(codigo) from favorecidos_kestros where ativo = 'SIM'");
    const auto largest = countOf(borvex.database, "select max(codigo) from favorecidos_kestros where ativo = 'SIM'");
    // These two guards make sure that both forms are tried: a code such as 7 is shown as 0007,
    // while 12345 is wider than four digits and is left alone.
    ASSERT_LT(smallest, 1000);
    ASSERT_GE(largest, 10000) << "the demo data has a payee with a five-digit code";
    for (const auto code : {smallest, largest}) {
        char shown[16];
        // Four is a minimum width, so longer codes are not cut. The cast makes the argument match
        // the format whatever type std::int64_t stands for.
        std::snprintf(shown, sizeof shown, "%04lld", static_cast<long long>(code));
        pick("CFavorecidos", indexStartingWith("CFavorecidos", std::string(shown) + " - "));

        EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
        // The padded text goes into the statement unquoted, so the database reads 0007 as the
        // number 7.
        EXPECT_EQ(form.Qry_Kestros().sql(),
                  (std::vector<std::string>{"select * from kestros", "where (data between :xdata1 and :xdata2)",
                                            std::string("and (codigo_favorecido = ") + shown + ")",
                                            "order by data, hora"}));
        // The unpadded code here must find the same rows as the padded one in the window's
        // statement.
        const std::string where = " from kestros where codigo_favorecido = " + std::to_string(code);
        EXPECT_EQ(static_cast<std::int64_t>(form.Qry_Kestros().recordCount()),
                  countOf(borvex.database, "select count(*)" + where));
        // The general balance follows the chosen payee, unlike the period, which does not limit
        // it.
        EXPECT_EQ(control<QLabel>("LSaldoGeral").text().toStdString(),
                  formatBalance(numberOf(borvex.database, "select sum(valor)" + where), kBrazil));
    }

    pick("CFavorecidos", 0);
    EXPECT_EQ(form.Qry_Kestros().sql().size(), 3u);
    EXPECT_EQ(static_cast<std::int64_t>(form.Qry_Kestros().recordCount()),
              countOf(borvex.database, "select count(*) from kestros"));
}

// The active payees of a centre: code -> name.
std::map<std::int64_t, std::string> activePayees(const std::string& database) {
    // The codes are cast to text because the helper hands back strings; they are turned into
    // numbers again below.
    const auto codes = test::textsOf(database, "select cast(codigo as varchar(12)) from favorecidos_kestros "
                                               "where ativo = 'SIM' order by codigo");
    // Must keep the same filter and order as the query above, since names are paired with codes by
    // position.
    const auto names = test::textsOf(database, "select nome from favorecidos_kestros where ativo = 'SIM' order by codigo");
    std::map<std::int64_t, std::string> payees;
    for (std::size_t i = 0; i < codes.size(); ++i)
        payees[std::stoll(codes[i])] = names[i];
    return payees;
}

// A payee code of one centre read in another: it names someone else there, or no one.
enum class CodeInOtherCentre { NamesSomeoneElse, NamesNoOne };

// Runs the switch once for each meaning a leftover code could have. Carried into the new centre,
// it would list a stranger's rows in one case and none in the other.
class CentreSwitchTest : public FormPrincipalTest, public ::testing::WithParamInterface<CodeInOtherCentre> {};

TEST_P(CentreSwitchTest, TheFirstQueryOfANewCentreAsksForAllItsPayees) {
    const demo::DemoCentre& borvex = demoCentre("BORVEX");
    const demo::DemoCentre& norte = demoCentre("NORTE");
    const auto here = activePayees(borvex.database);
    const auto there = activePayees(norte.database);
    // The fixture: a BORVEX payee whose code means something else in NORTE.
    std::int64_t code = -1;
    // The map is ordered by code, so the lowest one that fits is taken and the choice is the same
    // on every run.
    for (const auto& [c, name] : here) {
        const auto other = there.find(c);
        const bool someoneElse = other != there.end() && other->second != name;
        // Absence from the map only means that no active payee has the code; the count also rules
        // out an inactive one.
        const bool noOne = other == there.end() &&
                           test::countOf(norte.database, "select count(*) from favorecidos_kestros where codigo = " +
                                                             std::to_string(c)) == 0;
        // The comparison binds first: the parameter chooses which of the two conditions has to
        // hold.
        if (GetParam() == CodeInOtherCentre::NamesSomeoneElse ? someoneElse : noOne) {
            code = c;
            break;
        }
    }
    ASSERT_GE(code, 0) << "the demo centres have no such payee code";

    place_.writeHostSnapshots();
    TFormPrincipal& form = open();
    // Set before the switch, as dates stay put when the centre changes; the query below then
    // covers NORTE from its first day.
    control<QDateEdit>("Data1").setDate(asQDate(norte.stats.firstDay));
    char shown[16];
    std::snprintf(shown, sizeof shown, "%04lld", static_cast<long long>(code));
    pick("CFavorecidos", indexStartingWith("CFavorecidos", std::string(shown) + " - "));
    // Kept to show below that picking a centre leaves the old payee list in place.
    const auto borvexPayees = itemsOf(control<QComboBox>("CFavorecidos"));
    // Reads the window's property afresh on each call, so the same helper serves before and after
    // the switch.
    const auto databaseShown = [&form] { return form.property(abi::kWindowDatabaseProperty).toString().toStdString(); };
    EXPECT_EQ(databaseShown(), demoCentre("BORVEX").database) << "what a host's status bar shows";

    pick("CCDs", indexStartingWith("CCDs", "NORTE"));
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    EXPECT_EQ(form.AIBQNV().databaseName(), norte.database);
    EXPECT_TRUE(form.AIBQNV().connected());
    EXPECT_EQ(databaseShown(), norte.database);
    // Nothing else moves until the next query.
    EXPECT_EQ(itemsOf(control<QComboBox>("CFavorecidos")), borvexPayees);
    // The selected and the remembered centre differ from the pick until the query runs; only the
    // query brings them together.
    EXPECT_EQ(form.rememberedCentre(), "BORVEX");

    control<QPushButton>("BtConsultar").click();
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    // The list shows NORTE's active payees, by name, with "TODOS" selected…
    const auto names = test::textsOf(norte.database,
                                     "select nome from favorecidos_kestros where ativo = 'SIM' order by nome");
    QComboBox& payees = control<QComboBox>("CFavorecidos");
    // Fatal on a mismatch, because the loop below indexes the list by the number of names.
    ASSERT_EQ(payees.count(), static_cast<int>(names.size()) + 1);
    EXPECT_EQ(payees.currentIndex(), 0);
    EXPECT_EQ(payees.currentText().toStdString(), "TODOS");
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_TRUE(payees.itemText(static_cast<int>(i) + 1).endsWith(QString::fromStdString(" - " + names[i])))
            << names[i];
    EXPECT_EQ(form.rememberedCentre(), "NORTE");
    // …and the rows are what that shows: every payee of NORTE in the period,
    // not those of whoever BORVEX's code names there.
    EXPECT_EQ(form.Qry_Kestros().sql(), (std::vector<std::string>{"select * from kestros",
                                                                    "where (data between :xdata1 and :xdata2)",
                                                                    "order by data, hora"}));
    // The rows are limited to the period, while the balance checked after them is of the whole
    // centre.
    const std::string period = " from kestros where data between '" + norte.stats.firstDay.isoDate() + "' and '" +
                               today().isoDate() + "'";
    EXPECT_EQ(static_cast<std::int64_t>(form.Qry_Kestros().recordCount()), countOf(norte.database, "select count(*)" + period));
    EXPECT_EQ(control<QLabel>("LSaldoGeral").text().toStdString(),
              formatBalance(numberOf(norte.database, "select sum(valor) from kestros"), kBrazil));

    // The query also rewrites the payees' snapshot. Reading it back shows that the file now holds
    // NORTE's payees in the order of the list, not BORVEX's.
    std::unique_ptr<MemTable> snapshot = cache::loadSnapshot("seg13.data");
    std::vector<std::string> inSnapshot;
    for (snapshot->first(); !snapshot->eof(); snapshot->next())
        inSnapshot.push_back(snapshot->fieldByName("NOME").asString());
    EXPECT_EQ(inSnapshot, names);

    // The next query of the same centre uses the payee picked again.
    pick("CFavorecidos", 1);
    // Four lines mean that the payee filter is back: only the first query after a switch ignores
    // the selection.
    EXPECT_EQ(form.Qry_Kestros().sql().size(), 4u);
    EXPECT_EQ(payees.currentIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(Codes, CentreSwitchTest,
                         ::testing::Values(CodeInOtherCentre::NamesSomeoneElse, CodeInOtherCentre::NamesNoOne),
                         [](const ::testing::TestParamInfo<CodeInOtherCentre>& p) {
                             return p.param == CodeInOtherCentre::NamesSomeoneElse ? "NamesSomeoneElse" : "NamesNoOne";
                         });

TEST_F(FormPrincipalTest, AnErrorOfAPickIsLoggedWithTheFocusedControlAndShown) {
    place_.writeHostSnapshots();
    TFormPrincipal& form = open();
    // The connection is dropped and aimed at a file that does not exist, so the query started by
    // the next pick fails when it connects.
    form.AIBQNV().setConnected(false);
    form.AIBQNV().setDatabaseName((place_.hostDir() / "gone.fdb").string());

    // The log names the control that has the focus when the error is caught, so the focus is set
    // before the pick.
    control<QComboBox>("CFavorecidos").setFocus();
    pick("CFavorecidos", 1);

    ASSERT_EQ(messages_.shown.size(), 1u);
    const test::MessageRecorder::Shown& box = messages_.shown[0];
    EXPECT_EQ(box.kind, MessageKind::Information);
    EXPECT_EQ(box.title, "Information");
    // Keeps the subtractions below from wrapping round on a text shorter than the hint.
    ASSERT_GT(box.text.size(), std::string(kHint).size());
    EXPECT_EQ(box.text.substr(box.text.size() - std::string(kHint).size()), kHint);
    const std::string message = box.text.substr(0, box.text.size() - std::string(kHint).size());

    const std::string log = test::readFileBytes(place_.errorLog());
    // Searching backwards from position 0 can only match at the very start, so this checks what
    // the log begins with.
    EXPECT_EQ(log.rfind(std::string(62, '=') + "\r\n\r\nDATA/HORA............: ", 0), 0u) << log;
    EXPECT_NE(log.find("Tipo de Erro.........: kestros::DatabaseError\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Descrição............: "), std::string::npos);
    EXPECT_NE(log.find("Objeto com foco......: CFavorecidos\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Módulo...............: Kestros - teste\r\n\r\n"), std::string::npos) << log;
    // The failing file is named in the message, which tells this failure from any other error of
    // the query.
    EXPECT_NE(message.find("gone.fdb"), std::string::npos) << message;
    // The query stopped after its first step, which reset the balances.
    EXPECT_EQ(control<QLabel>("LSaldo").text().toStdString(), "0,00 / 0,00 / 0,00");
}

// The error handler must not depend on a living window: with none left, the focus line is empty
// but the module's caption is still logged.
TEST_F(FormPrincipalTest, AnErrorAfterTheWindowHasClosedIsStillLoggedAndShown) {
    place_.writeHostSnapshots();
    open();
    form_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(form_.isNull());

    // Goes straight to the guard that handles errors, as there is no control left to trigger one.
    runGuarded([] { throw std::runtime_error("late"); });
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, std::string("late") + kHint);
    const std::string log = test::readFileBytes(place_.errorLog());
    EXPECT_NE(log.find("Tipo de Erro.........: std::runtime_error\r\n"
                       "Descrição............: late\r\n"
                       "Objeto com foco......: \r\n"
                       "Módulo...............: Kestros - teste\r\n"),
              std::string::npos)
        << log;
}

// Each caption recomputes the balance beside it: Label1 that of the period, Label2 the general
// one. The "?" written over a balance shows that the click really replaced the text.
TEST_F(FormPrincipalTest, BalanceLabelsRecomputeOnClick) {
    place_.writeHostSnapshots();
    open();
    QLabel& period = control<QLabel>("LSaldo");
    const QString computed = period.text();
    period.setText(QStringLiteral("?"));
    // Emits the label's signal by name, without needing a mouse event at its position.
    QMetaObject::invokeMethod(&control<QLabel>("Label1"), "clicked");
    EXPECT_EQ(period.text(), computed);
    control<QLabel>("LSaldoGeral").setText(QStringLiteral("?"));
    QMetaObject::invokeMethod(&control<QLabel>("Label2"), "clicked");
    EXPECT_NE(control<QLabel>("LSaldoGeral").text(), QStringLiteral("?"));
}

TEST_F(FormPrincipalTest, TypingInTheSearchBoxMovesToTheFirstMatchingRow) {
    place_.writeHostSnapshots();
    TFormPrincipal& form = open();
    control<QDateEdit>("Data1").setDate(asQDate(demoCentre("BORVEX").stats.firstDay));
    control<QPushButton>("BtConsultar").click();
    MemTable& ledger = form.Qry_Kestros();
    // Enough rows for the one at three quarters to lie well away from the first.
    ASSERT_GT(ledger.recordCount(), 100u);

    // The first row, in the grid's order, whose field satisfies `matches`.
    const auto firstRow = [&ledger](const char* field, const std::function<bool(const Field&)>& matches) {
        // Walks from the top and stops on the match, so the cursor is left there; callers must
        // place it again before testing a search.
        for (ledger.first(); !ledger.eof(); ledger.next())
            if (matches(ledger.fieldByName(field)))
                return ledger.recNo();
        // Row numbers start at 1, so 0 can stand for no match.
        return 0;
    };
    // Which history comes first depends on the day the demo was made for, so the
    // text searched is the start of the first history unlike the first row's:
    // its first match is never the row the cursor already stands on. Typed keys
    // are ASCII, so the start is one without accents.
    const auto start = [](const Field& f) { return QString::fromStdString(f.asString()).left(4).toUpper(); };
    const auto ascii = [](const QString& s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
    };
    ledger.first();
    const QString firstStart = start(ledger.fieldByName("HISTORICO"));
    // Both conditions apply to the start of the text only; accents further on do no harm, as they
    // are never typed.
    const int match = firstRow("HISTORICO", [&](const Field& f) { return start(f) != firstStart && ascii(start(f)); });
    // Rejects 0, when no history fits, and 1, the row from which the search starts.
    ASSERT_GT(match, 1);
    ledger.setRecNo(match);
    const QString typed = start(ledger.fieldByName("HISTORICO"));
    // Multiplies before dividing: 101 rows give 303 / 4, row 75. As rows are ordered by date, this
    // is a later day of the period.
    ledger.setRecNo(static_cast<int>(ledger.recordCount()) * 3 / 4);
    const DateTime laterDay = ledger.fieldByName("DATA").asDateTime();
    // The row taken may be in the middle of its day, while the search has to stop on the first row
    // of that day.
    const int dayRow = firstRow("DATA", [laterDay](const Field& f) { return f.asDateTime() == laterDay; });
    // The helpers moved the cursor; from the top, any move seen below is the search's own.
    ledger.first();

    QComboBox& fields = control<QComboBox>("CCampos");
    QLineEdit& search = control<QLineEdit>("EValor");
    // The field is chosen before typing because it decides what the keys are compared with.
    fields.setCurrentIndex(fields.findText(QStringLiteral("Histórico")));
    // Typed in lower case, so that the capitals checked next are the box's own doing.
    QTest::keyClicks(&search, typed.toLower());
    EXPECT_EQ(search.text(), typed) << "the box writes capitals";
    EXPECT_EQ(ledger.recNo(), match);

    // A date is typed the workstation's way.
    search.clear();
    fields.setCurrentIndex(fields.findText(QStringLiteral("Data")));
    // Uses the same default locale as the window for the short date, so the test follows the
    // format in force.
    QTest::keyClicks(&search, QLocale().toString(asQDate(laterDay), QLocale::ShortFormat));
    EXPECT_EQ(ledger.recNo(), dayRow);

    // Enter moves on to the next control and types nothing.
    search.setFocus();
    QTest::keyClick(&search, Qt::Key_Return);
    EXPECT_NE(form.focusWidget(), &search);
    EXPECT_EQ(ledger.recNo(), dayRow);
}

TEST_F(FormPrincipalTest, EveryLabelIsTiedToItsField) {
    place_.writeHostSnapshots();
    // Compared with an empty list rather than by size, so a failure prints which labels are left
    // over.
    EXPECT_EQ(test::labelsWithoutBuddy(open()), std::vector<std::string>{});
}

// The state is gathered from the controls, so each member is checked against the widget it
// mirrors, after a date and a payee other than the start-up ones are set.
TEST_F(FormPrincipalTest, ItsStateIsWhatItsControlsShow) {
    place_.writeHostSnapshots();
    TFormPrincipal& form = open();
    const demo::DemoCentre& borvex = demoCentre("BORVEX");
    control<QDateEdit>("Data1").setDate(asQDate(borvex.stats.firstDay));
    pick("CFavorecidos", 1);

    const MainWindowState s = form.state();
    EXPECT_EQ(s.firstDay, borvex.stats.firstDay);
    EXPECT_EQ(s.lastDay, fromQDate(control<QDateEdit>("Data2").date()));
    EXPECT_EQ(s.payeeIndex, 1);
    EXPECT_EQ(s.payeeItem, control<QComboBox>("CFavorecidos").itemText(1).toStdString());
    // The code is the start of the entry's text. Four characters are enough only while the first
    // payee listed has a code of at most four digits.
    EXPECT_EQ(s.payeeCode, s.payeeItem.substr(0, 4));
    EXPECT_EQ(s.centre, "BORVEX");
    EXPECT_EQ(s.periodBalances, control<QLabel>("LSaldo").text().toStdString());
    EXPECT_EQ(s.generalBalance, control<QLabel>("LSaldoGeral").text().toStdString());
    // Makes sure that the label and the state agree on a computed balance, not on an untouched
    // zero.
    EXPECT_NE(s.generalBalance, "0,00");
    EXPECT_EQ(s.caption, "Kestros - teste");

    pick("CFavorecidos", 0);
    EXPECT_EQ(form.state().payeeItem, "TODOS");
    EXPECT_EQ(form.state().payeeCode, "");
}

// Tests and the error log find controls by these names, so renaming one breaks both.
TEST_F(FormPrincipalTest, EveryControlCarriesItsName) {
    place_.writeHostSnapshots();
    TFormPrincipal& form = open();
    EXPECT_EQ(form.objectName().toStdString(), "FormPrincipal");
    // Looked up as plain QObject because the list mixes widgets of several classes with the menu.
    for (const char* name : {"Panel1", "Label4", "Data1", "Label5", "Data2", "CCDs", "CFavorecidos", "BtConsultar",
                             "Grade", "AdvPanel1", "Label1", "LSaldo", "Label2", "LSaldoGeral", "eBarra", "CCampos",
                             "EValor", "BtLancar", "BtImprimir", "BtFiltrar", "BtCampos", "PopupMenu1"})
        EXPECT_NE(form.findChild<QObject*>(QString::fromUtf8(name)), nullptr) << name;
    std::vector<std::string> menu;
    // Name and text are joined to check both, and their order, in one comparison; separators have
    // no text and end in "=".
    for (QAction* a : control<QPushButton>("BtImprimir").menu()->actions())
        menu.push_back(a->objectName().toStdString() + "=" + a->text().toStdString());
    EXPECT_EQ(menu, (std::vector<std::string>{"Extrato1=Extrato", "N1=", "Imprimir1=Imprimir",
                                              "EditarModelo1=Editar Modelo",
                                              "AbrirapartirdeModelo1=Abrir a Partir de Modelo", "N2=",
                                              "ExtratosTodos1=Extratos de todos os favorecidos…", "N3=",
                                              "VerificarExtrato1=Verificar extrato…"}));
    // Index 1 is N1, whose empty text alone would not tell a separator from a blank entry.
    EXPECT_TRUE(control<QPushButton>("BtImprimir").menu()->actions()[1]->isSeparator());
}

} // namespace
} // namespace kestros
