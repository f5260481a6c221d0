// "Extrato" from the main window's "Imprimir" menu, end to end on the demo
// database: the preview of the ledger query as it stands, with the texts the
// window shows, the query left open, and errors reaching the module's handler.
#include "FormPrincipalFixture.h"
#include "ReportWindow.h"

#include "data/ui/UserMessages.h"
#include "module/ModuleLauncher.h"
#include "module/UKestros.h"
#include "reports/model/Report.h"
#include "reports/widgets/PreviewWindow.h"
#include "reports/widgets/ReportSession.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

namespace kestros {
namespace {

using test::asQDate;
using test::demoCentre;
using test::firstText;
using test::rowTexts;
using test::waitFor;
using test::whenShown;

// Opens the module window on the demo data before each test. A fatal failure in SetUp keeps
// GoogleTest from running the test body, so the tests use form_ without checking it.
class StatementWindowTest : public test::FormPrincipalFixture {
protected:
    void SetUp() override {
        FormPrincipalFixture::SetUp();
        place_.writeHostSnapshots();
        ASSERT_NO_THROW(open());
    }

    // Drops down "Imprimir", picks "Extrato", and hands the preview to
    // `inspect` once its report is prepared; the preview is closed after.
    void extrato(const std::function<void(reports::PreviewWindow&)>& inspect) {
        bool inspected = false;
        // Both watchers are set before the button is clicked, because the click may not return
        // until the menu and the preview are gone. They act from timers inside those nested event
        // loops.
        whenShown<QMenu>([](QMenu& menu) {
            QAction* extrato = menu.findChild<QAction*>(QStringLiteral("Extrato1"));
            ASSERT_NE(extrato, nullptr);
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(extrato).center());
        });
        whenShown<reports::PreviewWindow>([&](reports::PreviewWindow& preview) {
            // The preview can be on screen before its report is ready, so report() is tested for
            // null first and then polled until finished.
            EXPECT_TRUE(waitFor([&] { return preview.report() && preview.report()->finished(); }));
            inspect(preview);
            inspected = true;
            preview.close();
        });
        QTest::mouseClick(&control<QPushButton>("BtImprimir"), Qt::LeftButton);
        // Returns at once when the preview was handled during the click. Otherwise it polls up to
        // 4000 times at 5 ms, about 20 seconds, which also keeps the captured locals alive
        // meanwhile.
        EXPECT_TRUE(waitFor([&] { return inspected; })) << "the preview never showed";
    }
};

TEST_F(StatementWindowTest, ThePreviewShowsTheLedgerAsItStandsWithTheWindowsTexts) {
    const demo::DemoCentre& borvex = demoCentre("BORVEX");
    query(borvex.stats.firstDay, borvex.stats.lastDay);
    TTavikIBQuery& ledger = form_->Qry_Kestros();
    ASSERT_GT(ledger.recordCount(), 100) << "more than one page";
    ledger.setRecNo(7);
    // The grid's sort in force: the statement prints the rows in its order.
    ledger.setIndexFieldNames("HISTORICO");
    // Walks the ledger in the sorted order to collect what the statement should print, row by row.
    std::vector<std::string> histories;
    for (ledger.first(); !ledger.eof(); ledger.next())
        histories.push_back(ledger.fieldByName("HISTORICO").asString());
    // The walk ended past the last row. Row 7 is set again so that the check after the preview can
    // tell whether the report put the cursor back.
    ledger.setRecNo(7);

    extrato([&](reports::PreviewWindow& preview) {
        const reports::PreparedReport& report = *preview.report();
        EXPECT_EQ(report.state(), reports::PreparationState::Complete);
        EXPECT_EQ(preview.windowState() & Qt::WindowMaximized, Qt::WindowMaximized);
        EXPECT_TRUE(preview.isModal());
        EXPECT_EQ(firstText(report, "Memo1"), "Extrato de Kestros");
        // The expected dates are read from the window's own date fields, not from the days passed
        // to query(), so the subtitle is held to what the user sees.
        EXPECT_EQ(firstText(report, "SubTitulo"),
                  "Período: " + control<QDateEdit>("Data1").date().toString(QStringLiteral("dd/MM/yyyy")).toStdString() +
                      " até " + control<QDateEdit>("Data2").date().toString(QStringLiteral("dd/MM/yyyy")).toStdString() +
                      " - Representante: TODOS");
        EXPECT_EQ(firstText(report, "MIndices"), control<QLabel>("LSaldo").text().toStdString());
        EXPECT_EQ(firstText(report, "MSaldo"), control<QLabel>("LSaldoGeral").text().toStdString());
        // Comparing whole vectors checks the number of rows, their texts and their order across
        // all pages at once.
        EXPECT_EQ(rowTexts(report, "Memo7"), histories);
        EXPECT_GT(report.pageCount(), 1u);
        // Nine export formats, set up when the window opened.
        EXPECT_EQ(preview.session().exporters().size(), 9u);
        EXPECT_TRUE(preview.session().editHook()) << "Editar opens the designer";
    });
    EXPECT_TRUE(ledger.isActive()) << "the report does not close the query";
    EXPECT_EQ(ledger.recNo(), 7) << "nor move it";
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
}

TEST_F(StatementWindowTest, OnePayeeNamesItInTheSubtitleAndAnEmptyLedgerStillPrintsTheFrame) {
    const demo::DemoCentre& borvex = demoCentre("BORVEX");
    QComboBox& payees = control<QComboBox>("CFavorecidos");
    payees.setCurrentIndex(1);
    // Qt emits activated only when the user picks an entry; setCurrentIndex does not, so the
    // signal is sent by hand to let the window react to the choice.
    emit payees.activated(1);
    // A day before the demo's first: no rows.
    const DateTime before{borvex.stats.firstDay.days - 10, 0};
    // The same day is both start and end, ten days before the first demo day, which leaves the
    // ledger with no rows.
    query(before, before);
    ASSERT_EQ(form_->Qry_Kestros().recordCount(), 0);

    extrato([&](reports::PreviewWindow& preview) {
        const reports::PreparedReport& report = *preview.report();
        const std::string subtitle = firstText(report, "SubTitulo");
        // Compares from the payee label to the end, leaving the period before it out of this
        // check.
        EXPECT_EQ(subtitle.substr(subtitle.find(" - Representante: ")),
                  " - Representante: " + payees.currentText().toStdString());
        EXPECT_EQ(report.pageCount(), 1u);
        EXPECT_TRUE(rowTexts(report, "Memo7").empty());
        // firstText gives "(not printed)" for an object found in no printed band, so this shows
        // that the frame's objects appear even without data rows.
        for (const char* object : {"Memo1", "Memo4", "Memo18", "MIndices", "Memo22", "MSaldo", "Memo11"})
            EXPECT_NE(firstText(report, object), "(not printed)") << object;
        EXPECT_EQ(firstText(report, "MSaldo"), control<QLabel>("LSaldoGeral").text().toStdString());
    });
}

TEST_F(StatementWindowTest, AnEngineErrorReachesTheModulesErrorHandler) {
    // Memo7 is the object that prints each row's history. Pointing it at a field the query does
    // not have makes the preparation fail, and the object's name is what the message and the log
    // are searched for.
    reports::setObjectText(form_->frxReport1().layout(), "Memo7", "[DBKestros.\"NAO_EXISTE\"]");
    // Only the menu gets a watcher here: extrato() would wait for a preview, and this test expects
    // none.
    whenShown<QMenu>([](QMenu& menu) {
        QAction* extrato = menu.findChild<QAction*>(QStringLiteral("Extrato1"));
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(extrato).center());
    });
    QTest::mouseClick(&control<QPushButton>("BtImprimir"), Qt::LeftButton);
    // Must be fatal, since the checks below read the first message.
    ASSERT_TRUE(waitFor([&] { return !messages_.shown.empty(); }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no preview of a report that cannot be prepared";
    EXPECT_NE(messages_.shown[0].text.find("Memo7"), std::string::npos) << messages_.shown[0].text;
    const std::string log = test::readFileBytes(place_.errorLog());
    EXPECT_NE(log.find("Memo7"), std::string::npos) << log;
}

TEST_F(StatementWindowTest, APrinterThatDoesNotExistReachesTheModulesErrorHandler) {
    // The preview still opens with this name set; the error is expected only once printing is
    // triggered.
    form_->frxReport1().setPrinterName("Impressora_Fantasma");
    extrato([&](reports::PreviewWindow& preview) {
        // This BtImprimir is an action inside the preview, not the main window's push button of
        // the same name.
        QAction* print = preview.findChild<QAction*>(QStringLiteral("BtImprimir"));
        ASSERT_NE(print, nullptr);
        print->trigger();
    });
    ASSERT_EQ(messages_.shown.size(), 1u);
    // Which words depends on whether this machine has any printer at all.
    EXPECT_NE(messages_.shown[0].text.find("impressora"), std::string::npos) << messages_.shown[0].text;
    EXPECT_NE(test::readFileBytes(place_.errorLog()).find("impressora"), std::string::npos);
}

} // namespace
} // namespace kestros
