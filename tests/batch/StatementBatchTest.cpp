// The batch runner on a demo database: every payee's statement, read back
// with pdftotext and openpyxl and checked against isql-fb's sums; payees that
// cannot be written; a stop in the middle.
#include "BatchReadBack.h"
#include "ExternalReaders.h"
#include "ModuleTestWorld.h"

#include "data/format/NumberFormat.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "ledger/Balances.h"
#include "ledger/PayeeList.h"
#include "reports/batch/StatementBatch.h"
#include "reports/batch/StatementBatchRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace kestros {
namespace {

using reports::BatchOutcome;
using reports::BatchOutput;
using reports::ExportFormat;
using reports::PayeeOutcome;

// Plans and runs statement batches on a demo centre's database, then checks the files left in a
// temporary folder against figures isql-fb computes on that same database. Data goes from the
// planner, which picks payees from the database, to the runner, which writes statements and a
// summary and returns an outcome. The tests compare that outcome with the files as outside readers
// see them, so an error shared by runner and outcome still shows. The fixture holds the open
// database, the period and the output folder. A second run within a test finds whatever the first
// one left in that folder.
const NumberSeparators kBrazil{'.', ','};

// The totals of a PDF are compared as printed text, so the sums from isql-fb are formatted here
// first; a sum of zero has to read 0,00.
std::string money(double v) { return formatBalance(v, kBrazil); }

class StatementBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The planner reads through this component, so its name and login are set before a test
        // body calls plan().
        mainDb_.setDatabaseName(centre_.database);
        mainDb_.params() = {"user_name=SYSDBA", "password=masterkey"};
    }

    // An empty list of codes plans every active payee. The false leaves payees without entries out
    // of the statements; a test that wants them calls the planner itself.
    reports::StatementBatch plan(std::vector<std::int32_t> codes = {}) const {
        return reports::planStatementBatch(mainDb_, {first_, last_, std::move(codes), false, centre_.name});
    }

    // A default stop_token has no stop source behind it, so a run without one goes on to its end.
    BatchOutcome run(const reports::StatementBatch& batch, BatchOutput output,
                     reports::BatchProgress* progress = nullptr, std::stop_token stop = {}) const {
        return reports::runStatementBatch(batch, output, context_, progress, stop);
    }

    // Existing files are not replaced unless a test sets replaceExisting, so a second run into the
    // same folder meets the files of the first.
    BatchOutput output(std::vector<ExportFormat> formats = {ExportFormat::Pdf}) const {
        return BatchOutput{out_.path(), std::move(formats), 0, false};
    }

    // Declaration order matters from here on: last_ is read from centre_ and first_ from last_,
    // and members are initialised in the order they are declared.
    const demo::DemoCentre& centre_ = test::demoCentre("BORVEX");
    // Two weeks: a page or so for each payee, a few payees with no entries.
    const DateTime last_ = centre_.stats.lastDay;
    // Both ends belong to the period, hence 13 and not 14: with a last day numbered 100 it runs
    // from 87 to 100, fourteen days.
    const DateTime first_{last_.days - 13, 0};
    // A fixed moment instead of the clock, so what is prepared does not vary with the time of the
    // test run.
    const reports::PrepareContext context_{WorkstationFormat{}, DateTime::fromParts(2024, 3, 15, 14, 5, 9)};
    test::HostPlace place_;
    test::TempDir out_;
    TTavikIBDatabase mainDb_;
};

TEST_F(StatementBatchTest, EveryPayeesStatementHoldsItsOwnRowsAndTheDatabasesTotals) {
    const reports::StatementBatch batch = plan();
    const BatchOutcome outcome = run(batch, output({ExportFormat::Pdf, ExportFormat::Spreadsheet}));
    // The loop below takes both files of each payee for granted, so a failed payee ends the test
    // here.
    ASSERT_TRUE(outcome.allWritten());

    const auto sums = test::databaseSums(centre_.database, first_, last_);
    const std::vector<std::string> active =
        test::textsOf(centre_.database, "select codigo from favorecidos_kestros where ativo = 'SIM'");
    // The payees to expect are those both active and with rows in the period. An inactive payee
    // can have sums too, and must not get a statement from a plan without codes.
    std::set<std::int32_t> expected;
    for (const std::string& code : active)
        if (sums.contains(std::stoi(code)))
            expected.insert(std::stoi(code));
    // Guards against demo data so thin that the comparisons below would prove little.
    ASSERT_GT(expected.size(), 3u);
    // The count alone would let a wrong payee stand in for a missing one; the contains check in
    // the loop rules that out.
    EXPECT_EQ(outcome.payees.size(), expected.size()) << "every active payee with entries, once";
    EXPECT_EQ(batch.payees.size(), active.size());
    // Skipped payees are counted but have no entry in outcome.payees: with 10 active payees and 7
    // expected, skipped is 3.
    EXPECT_EQ(outcome.skipped, active.size() - expected.size()) << "the others have no entries in the period";

    std::size_t xlsxRead = 0;
    for (const PayeeOutcome& p : outcome.payees) {
        SCOPED_TRACE(p.payee.name);
        ASSERT_TRUE(expected.contains(p.payee.code));
        const test::PayeeSums& s = sums.at(p.payee.code);
        ASSERT_EQ(p.files.size(), 2u);
        // The files come in the order the formats were asked for, so index 0 is the PDF and index
        // 1 the spreadsheet.
        const test::StatementPdf pdf = test::readStatementPdf(out_ / p.files[0]);
        EXPECT_NE(pdf.subtitle.find(" - Representante: " + payeeEntry(std::to_string(p.payee.code), p.payee.name)),
                  std::string::npos)
            << pdf.subtitle;
        EXPECT_EQ(pdf.rows, s.rows);
        // Each printed Valor is rounded to cents and may be off by 0.005, and the errors can add
        // up over the rows. At 0.006 a row, 20 rows may differ by 0.12.
        EXPECT_NEAR(pdf.valorSum, s.period, 0.006 * static_cast<double>(s.rows));
        EXPECT_EQ(pdf.periodFigures, money(s.sales) + " / " + money(s.period) + " / " + money(s.kestro));
        EXPECT_EQ(pdf.generalBalance, money(s.general));
        EXPECT_EQ(pdf.verificationCode, p.verificationCode);

        // The count goes up after the comparison, so the block runs for counts 0 and 1 and later
        // payees skip it.
        if (xlsxRead++ < 2) { // a spreadsheet reader is slow to start: two payees show it
            const auto cells = test::xlsxCells(out_ / p.files[1]);
            std::size_t sales = 0;
            // Row 1 holds the headings, so three entries are in rows 2 to 4. Column 5 is the Valor
            // and column 4 the Venda.
            for (int row = 2; row < static_cast<int>(s.rows) + 2; ++row) {
                const test::SheetCell* valor = test::cellAt(cells, row, 5);
                ASSERT_NE(valor, nullptr) << "row " << row;
                // openpyxl gives type n to a numeric cell, so an amount stored as text fails even
                // if it looks right.
                EXPECT_EQ(valor->type, 'n') << "row " << row;
                if (const test::SheetCell* venda = test::cellAt(cells, row, 4)) { // empty where VENDA is NULL
                    EXPECT_EQ(venda->type, 'n') << "row " << row;
                    ++sales;
                }
            }
            // Which payees sold in the period depends on the day the demo was made for.
            EXPECT_EQ(sales, s.salesRows);
        }
    }

    const auto records = test::summaryRecords(out_ / reports::kBatchSummaryFileName);
    // One record more than the payees, for the header. The assertion also makes records[1] below
    // sure to exist.
    ASSERT_EQ(records.size(), outcome.payees.size() + 1);
    EXPECT_EQ(records[0], (std::vector<std::string>{"código", "nome", "linhas", "saldo do período", "saldo geral",
                                                    "arquivos", "erro", "código de verificação"}));
    const PayeeOutcome& firstPayee = outcome.payees.front();
    // The summary keeps the order of outcome.payees. Both file names share one field, joined by a
    // comma and a space, and the error field is empty for a payee that was written.
    EXPECT_EQ(records[1], (std::vector<std::string>{std::to_string(firstPayee.payee.code), firstPayee.payee.name,
                                                    std::to_string(firstPayee.rows),
                                                    formatNumber(firstPayee.balances.period, 2, false, kBrazil),
                                                    formatNumber(firstPayee.balances.general, 2, false, kBrazil),
                                                    firstPayee.files[0] + ", " + firstPayee.files[1], "",
                                                    firstPayee.verificationCode}));
}

// What is in the way of one payee's file, and whether the batch may replace it.
struct Obstacle {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters and
    // digits.
    const char* name;
    bool folder;         // a folder of the file's name, else a file
    bool replace;
    bool payeeFails;
};

// Takes the database, period and folder from StatementBatchTest and adds the obstacle as
// parameter.
class BlockedPayee : public StatementBatchTest, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(BlockedPayee, FailsAloneAndTheSummarySaysWhy) {
    const Obstacle& o = GetParam();
    // Three payees with entries; a first run gives the names, the second
    // finds the middle one's taken.
    const auto sums = test::databaseSums(centre_.database, first_, last_);
    ASSERT_GE(sums.size(), 3u);
    // A std::map iterates in key order, so these are the three lowest codes with entries, and the
    // blocked one lies between two that must succeed.
    const reports::StatementBatch batch = plan({std::next(sums.begin(), 0)->first, std::next(sums.begin(), 1)->first,
                                                std::next(sums.begin(), 2)->first});
    const BatchOutcome first = run(batch, output());
    ASSERT_TRUE(first.allWritten());
    // The first run's files have to go, or the second run would find all three names taken and not
    // just the middle one.
    for (const PayeeOutcome& p : first.payees)
        std::filesystem::remove(out_ / p.files[0]);
    // The name comes from the first run's outcome, so the test needs no knowledge of how names are
    // built.
    const std::filesystem::path blocked = out_ / first.payees[1].files[0];
    if (o.folder)
        std::filesystem::create_directory(blocked);
    else
        std::ofstream(blocked) << "not a statement";

    BatchOutput replacing = output();
    replacing.replaceExisting = o.replace;
    const BatchOutcome second = run(batch, replacing);
    // A payee that fails keeps its place in the outcome, so index 1 is still the blocked one.
    ASSERT_EQ(second.payees.size(), 3u);
    EXPECT_FALSE(second.payees[0].failed()) << second.payees[0].error;
    EXPECT_FALSE(second.payees[2].failed()) << second.payees[2].error;
    EXPECT_EQ(second.payees[1].failed(), o.payeeFails);
    EXPECT_EQ(second.allWritten(), !o.payeeFails);
    if (!o.folder) {
        // Compares two truths, so it checks both ways: the old text must survive without replace
        // and must be gone with it.
        EXPECT_EQ(test::fileText(blocked) == "not a statement", !o.replace) << "replaced only when asked";
    }

    // The first run left a summary here already. The second writes its own over it even when
    // replaceExisting is false.
    const auto records = test::summaryRecords(out_ / reports::kBatchSummaryFileName);
    ASSERT_EQ(records.size(), 4u);
    // Record 0 is the header, so record 2 belongs to payees[1]. Field 6 is the error and field 5
    // the files, which stay empty when the payee fails.
    EXPECT_EQ(records[2][6], second.payees[1].error);
    EXPECT_EQ(records[2][5].empty(), o.payeeFails);
    // folderEntries lists hidden names too, so a leftover starting with a dot would be seen.
    for (const std::string& name : test::folderEntries(out_.path()))
        EXPECT_NE(name.front(), '.') << "no staging left behind";
}

// A folder fails the payee even with replace set: replacing applies to files, not to a folder of
// the same name.
INSTANTIATE_TEST_SUITE_P(Obstacles, BlockedPayee,
                         ::testing::Values(Obstacle{"FileKept", false, false, true},
                                           Obstacle{"FileReplaced", false, true, false},
                                           Obstacle{"FolderInTheWay", true, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Asks for a stop as soon as the first statement is written.
class StopAfterFirst final : public reports::BatchProgress {
public:
    // Skipped payees are reported here as well. Stopping on one of them could end the run before
    // any statement exists.
    void payeeDone(const PayeeOutcome& outcome, std::size_t, std::size_t) override {
        if (!outcome.skipped)
            stop.request_stop();
    }
    std::stop_source stop;
};

TEST_F(StatementBatchTest, AStopLeavesOnlyWholeStatementsAndTheSummaryOfWhatWasDone) {
    const reports::StatementBatch batch = plan();
    ASSERT_GT(batch.payees.size(), 2u);
    StopAfterFirst progress;
    BatchOutput oneAtATime = output({ExportFormat::Pdf, ExportFormat::Tiff});
    // With a single job no other payee is under way when the stop is asked for, which makes
    // exactly one statement certain.
    oneAtATime.jobs = 1;
    const BatchOutcome outcome = run(batch, oneAtATime, &progress, progress.stop.get_token());

    EXPECT_TRUE(outcome.interrupted);
    ASSERT_EQ(outcome.payees.size(), 1u);
    std::vector<std::string> expected = outcome.payees[0].files;
    expected.push_back(reports::kBatchSummaryFileName);
    // folderEntries returns sorted names, so the expected list is sorted to match before the two
    // are compared.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test::folderEntries(out_.path()), expected);
    EXPECT_EQ(test::summaryRecords(out_ / reports::kBatchSummaryFileName).size(), 2u);
    // Opening the PDF and counting its pages shows that the file is complete, not merely present.
    EXPECT_GE(test::pdfPageCount(out_ / outcome.payees[0].files[0]), 1);
}

TEST_F(StatementBatchTest, APayeeWithoutEntriesIsLeftOutUnlessAskedFor) {
    const auto sums = test::databaseSums(centre_.database, first_, last_);
    // Zero stands for none found. The loop does not break, so the last payee without entries is
    // the one used.
    std::int32_t idle = 0;
    for (const std::string& code : test::textsOf(centre_.database, "select codigo from favorecidos_kestros"))
        if (!sums.contains(std::stoi(code)))
            idle = std::stoi(code);
    ASSERT_NE(idle, 0) << "a payee without entries in the period";

    const BatchOutcome left = run(plan({idle}), output());
    EXPECT_EQ(left.skipped, 1u);
    EXPECT_TRUE(left.payees.empty());
    // Leaving a payee out is no failure, so a run that wrote nothing still counts as all written.
    EXPECT_TRUE(left.allWritten());
    EXPECT_EQ(test::summaryRecords(out_ / reports::kBatchSummaryFileName).size(), 1u) << "the header alone";

    // Goes round the fixture's plan(), which fixes the last flag to false; true here asks for a
    // statement even without entries.
    const BatchOutcome kept = reports::runStatementBatch(
        reports::planStatementBatch(mainDb_, {first_, last_, {idle}, true}), output(), context_);
    ASSERT_EQ(kept.payees.size(), 1u);
    EXPECT_EQ(kept.payees[0].rows, 0u);
    const test::StatementPdf pdf = test::readStatementPdf(out_ / kept.payees[0].files.at(0));
    EXPECT_EQ(pdf.rows, 0u);
    EXPECT_NE(pdf.subtitle.find(kept.payees[0].payee.name), std::string::npos) << pdf.subtitle;
    EXPECT_EQ(pdf.periodFigures, "0,00 / 0,00 / 0,00");
}

TEST_F(StatementBatchTest, CodesOfNoPayeeAreRefusedBeforeAnythingRuns) {
    // A valid code goes in with the two unknown ones, so the error must name just the unknown, in
    // the order they were given.
    const std::int32_t known = plan().payees.front().code;
    try {
        plan({known, 99999, 88888});
        FAIL() << "no error";
    } catch (const reports::UnknownPayeesError& e) {
        EXPECT_EQ(e.codes(), (std::vector<std::int32_t>{99999, 88888}));
    }
}

} // namespace
} // namespace kestros
