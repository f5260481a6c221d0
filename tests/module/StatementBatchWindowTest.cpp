// "Extratos de todos os favorecidos…" from the main window's "Imprimir" menu,
// on the demo database: the folder and formats asked, the progress dialog
// with Cancelar, and the summary shown at the end.
#include "FormPrincipalFixture.h"
#include "ReportWindow.h"

#include "data/format/DateTimeFormat.h"
#include "ledger/PayeeList.h"
#include "reports/batch/StatementBatchRun.h"
#include "reports/batch/StatementFileName.h"
#include "reports/widgets/BatchProgressDialog.h"
#include "reports/widgets/StatementBatchDialog.h"
#include "support/TempDir.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

namespace kestros {
namespace {

using test::asQDate;
using test::demoCentre;
using test::waitFor;
using test::whenShown;

// Drives the batch that writes statements for many payees, from the main window's print button to
// the closing message, and checks what it leaves behind. A test sets the period on the main
// window, then calls `runBatch`, which chains handlers for the menu, the options dialog and, if
// asked, the progress dialog. Results are read from three places: the recorded messages, the files
// in `out_`, and the database or error log. The period has to be set before the batch starts, and
// `summary` and `entries` are of use only after `runBatch` has returned.
class StatementBatchWindowTest : public test::FormPrincipalFixture {
protected:
    void SetUp() override {
        FormPrincipalFixture::SetUp();
        place_.writeHostSnapshots();
        ASSERT_NO_THROW(open());
    }

    // Sets the main window's dates, which the batch dialog takes over: the whole-run test finds
    // this same period in the dialog's scope label.
    void period(DateTime first, DateTime last) {
        control<QDateEdit>("Data1").setDate(asQDate(first));
        control<QDateEdit>("Data2").setDate(asQDate(last));
    }

    // Picks the entry from "Imprimir", fills the dialog through `fill`, presses
    // "Gravar", hands the progress dialog to `watch`, and waits for the closing message.
    void runBatch(const std::function<void(reports::StatementBatchDialog&)>& fill,
                  const std::function<void(reports::BatchProgressDialog&)>& watch = {}) {
        // Each handler is registered before the click that brings up its window, so the nesting
        // runs opposite to the order of reading: nothing opens until `BtImprimir` is clicked at
        // the end.
        whenShown<QMenu>([](QMenu& menu) {
            QAction* entry = menu.findChild<QAction*>(QStringLiteral("ExtratosTodos1"));
            ASSERT_NE(entry, nullptr);
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(entry).center());
        });
        whenShown<reports::StatementBatchDialog>([this, fill, watch](reports::StatementBatchDialog& dialog) {
            // The temporary folder goes in before `fill` runs, so a test can still replace it, as
            // the one with the impossible folder does.
            dialog.findChild<QLineEdit*>(QStringLiteral("EPasta"))->setText(QString::fromStdString(out_.path().string()));
            fill(dialog);
            // An empty `std::function` converts to false, so a test that passes no `watch` leaves
            // the progress dialog alone.
            if (watch)
                whenShown<reports::BatchProgressDialog>(watch);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BtGravar")), Qt::LeftButton);
        });
        QTest::mouseClick(&control<QPushButton>("BtImprimir"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([this] { return !messages_.shown.empty(); })) << "no closing message";
    }

    // Splits the summary file into records on line ends and fields on semicolons, without any
    // handling of quotes. Fields start as one empty string, so "a;;b" gives "a", "" and "b", and a
    // blank line gives one empty field. Carriage returns are dropped so that CRLF endings don't
    // stick to the last field. A missing file yields no records.
    std::vector<std::vector<std::string>> summary() const {
        std::ifstream in(out_ / reports::kBatchSummaryFileName, std::ios::binary);
        std::vector<std::vector<std::string>> records;
        std::string line;
        while (std::getline(in, line)) {
            std::vector<std::string> fields{""};
            for (const char c : line)
                if (c == ';')
                    fields.emplace_back();
                else if (c != '\r')
                    fields.back() += c;
            records.push_back(std::move(fields));
        }
        return records;
    }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(out_.path()))
            names.push_back(e.path().filename().string());
        // Directory iteration has no specified order, so the names are sorted to be comparable
        // with another sorted list.
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir out_;
};

TEST_F(StatementBatchWindowTest, CancelarHalfWayKeepsOnlyWholeStatementsAndSaysHowFarItGot) {
    const demo::DemoCentre& borvex = demoCentre("BORVEX");
    period(borvex.stats.firstDay, borvex.stats.lastDay);
    bool pressed = false;
    runBatch(
        [](reports::StatementBatchDialog& dialog) {
            dialog.findChild<QCheckBox*>(QStringLiteral("CFormato_tif"))->setChecked(true);
            // With one statement at a time, payees are still waiting when the first is done, which
            // the later check for fewer records than payees relies on.
            dialog.findChild<QSpinBox*>(QStringLiteral("EAoMesmoTempo"))->setValue(1);
        },
        [&pressed](reports::BatchProgressDialog& progress) {
            // "Cancelar" the moment the first payee shows as done.
            auto* bar = progress.findChild<QProgressBar*>(QStringLiteral("PBExtratos"));
            auto* cancel = progress.findChild<QPushButton*>(QStringLiteral("BtCancelar"));
            QObject::connect(bar, &QProgressBar::valueChanged, &progress, [&pressed, cancel](int done) {
                // The count is tested first, so a report of 0 doesn't use up the flag.
                // `std::exchange` then returns the old value while setting the new one, so later
                // progress signals don't click again.
                if (done >= 1 && !std::exchange(pressed, true))
                    QTest::mouseClick(cancel, Qt::LeftButton);
            });
        });
    ASSERT_TRUE(pressed);
    ASSERT_EQ(messages_.shown.size(), 1u);
    const auto& told = messages_.shown.front();
    EXPECT_EQ(told.kind, MessageKind::Warning);
    EXPECT_NE(told.text.find("Cancelado com"), std::string::npos) << told.text;
    EXPECT_NE(told.text.find(out_.path().string()), std::string::npos) << told.text;

    // The folder holds the statements the summary lists, and nothing else.
    const auto records = summary();
    // Record 0 is the heading, so two records mean at least one statement was finished before the
    // cancel took hold.
    ASSERT_GE(records.size(), 2u);
    std::vector<std::string> listed{reports::kBatchSummaryFileName};
    for (std::size_t r = 1; r < records.size(); ++r) {
        // Field 5 holds both formats' file names joined by ", ". For "a.pdf, a.tif" the separator
        // is at 5, giving "a.pdf" from the first 5 characters and "a.tif" from position 7 on.
        const std::string& files = records[r][5];
        listed.push_back(files.substr(0, files.find(", ")));
        listed.push_back(files.substr(files.find(", ") + 2));
    }
    std::sort(listed.begin(), listed.end());
    // Comparing whole lists catches both a half-written file left in the folder and a listed file
    // that is absent.
    EXPECT_EQ(entries(), listed);
    const std::int64_t payees = test::countOf(borvex.database, "select count(*) from favorecidos_kestros where ativo = 'SIM'");
    EXPECT_LT(static_cast<std::int64_t>(records.size()) - 1, payees);
    EXPECT_NE(told.text.find("Cancelado com " + std::to_string(records.size() - 1) + " de "), std::string::npos)
        << told.text;
}

TEST_F(StatementBatchWindowTest, AWholeRunEndsWithHowManyWhereAndWhichFailed) {
    const demo::DemoCentre& borvex = demoCentre("BORVEX");
    const DateTime last = borvex.stats.lastDay;
    // Both ends count, so subtracting 6 gives seven days: a last day of 100 starts the period at
    // 94.
    const DateTime first{last.days - 6, 0};
    period(first, last);
    // A payee with entries that week finds a file of its statement's name.
    const std::string week = "k.data between '" + numericDate(first, DateOrder::YearMonthDay, "-") + "' and '" +
                             numericDate(last, DateOrder::YearMonthDay, "-") + "'";
    const std::string withEntries = "from favorecidos_kestros f where f.ativo = 'SIM' and exists (select 1 from kestros k "
                                    "where k.codigo_favorecido = f.codigo and " + week + ")";
    const std::int64_t payees = test::countOf(borvex.database, "select count(*) " + withEntries);
    const std::string code = test::textsOf(borvex.database, "select first 1 f.codigo " + withEntries + " order by 1").front();
    const std::string name = test::textsOf(borvex.database, "select nome from favorecidos_kestros where codigo = " + code).front();
    const std::filesystem::path taken = out_ / (reports::statementFileBase(std::stoi(code), name, first, last) + ".pdf");
    // Occupies the name the batch will want for this payee, which makes exactly that statement
    // fail while the others go on.
    std::ofstream(taken) << "someone else's";

    // Other cases of this program may have issued statements already.
    const auto issued = [](const std::string& where) -> std::int64_t {
        const std::string& support = test::demoWorld().supportDatabase;
        // Querying a table that doesn't exist is an error in Firebird, so the system catalogue is
        // asked first and a missing table counts as 0.
        if (test::countOf(support, "select count(*) from rdb$relations where rdb$relation_name = 'EXTRATOS_EMITIDOS'") == 0)
            return 0;
        return test::countOf(support, "select count(*) from extratos_emitidos where " + where);
    };
    // The statements written are recorded as issued by the centre's user; the one that failed is not.
    const std::string byThisBatch = "centro = 'BORVEX' and forma = 'LOTE PDF' and usuario = 'SYSDBA' and "
                                    "codigo_favorecido <> " + code;
    // Counts are taken before the run and compared as differences, so rows from earlier tests
    // don't matter.
    const std::int64_t batchBefore = issued(byThisBatch);
    const std::int64_t allBefore = issued("1 = 1");
    std::string scope;
    runBatch([&scope](reports::StatementBatchDialog& dialog) {
        scope = dialog.findChild<QLabel*>(QStringLiteral("LEscopo"))->text().toStdString();
    });
    EXPECT_EQ(scope, "Centro BORVEX, período " + numericDate(first, DateOrder::DayMonthYear, "/") + " a " +
                         numericDate(last, DateOrder::DayMonthYear, "/"));
    const auto& told = messages_.shown.front();
    EXPECT_EQ(told.kind, MessageKind::Warning);
    // `rfind` with position 0 can match only at the start, so this checks that the message begins
    // with the text.
    EXPECT_EQ(told.text.rfind(std::to_string(payees - 1) + " extrato(s) gravado(s) em " + out_.path().string() + ".", 0), 0u)
        << told.text;
    EXPECT_NE(told.text.find("1 favorecido(s) com erro:\n" + payeeEntry(code, name) + ": O arquivo"), std::string::npos)
        << told.text;
    EXPECT_EQ(told.text.find("Cancelado"), std::string::npos);
    EXPECT_EQ(test::readFileBytes(taken), "someone else's");
    // One record per payee, the failed one included, plus the heading.
    EXPECT_EQ(summary().size(), static_cast<std::size_t>(payees) + 1);
    EXPECT_EQ(issued(byThisBatch) - batchBefore, payees - 1);
    // The filtered count leaves out the failed payee, so it alone couldn't reveal a wrongly
    // recorded row; the total would then rise by `payees` instead of `payees - 1`.
    EXPECT_EQ(issued("1 = 1") - allBefore, payees - 1);
}

TEST_F(StatementBatchWindowTest, AFolderThatCannotBeMadeReachesTheModulesErrorHandler) {
    const demo::DemoCentre& borvex = demoCentre("BORVEX");
    period(borvex.stats.lastDay, borvex.stats.lastDay);
    runBatch([](reports::StatementBatchDialog& dialog) {
        // `/dev/null` is a device, not a folder, so nothing can be created beneath it, even by
        // root.
        dialog.findChild<QLineEdit*>(QStringLiteral("EPasta"))->setText(QStringLiteral("/dev/null/extratos"));
    });
    const auto& told = messages_.shown.front();
    EXPECT_NE(told.text.find("/dev/null/extratos"), std::string::npos) << told.text;
    EXPECT_NE(test::readFileBytes(place_.errorLog()).find("/dev/null/extratos"), std::string::npos) << "logged";
}

} // namespace
} // namespace kestros
