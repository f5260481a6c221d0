// What the statement prints: its fixed texts, the run-time texts, the rows'
// fields in the workstation's formats, in the table's order with its filter.
#include "LedgerFixture.h"
#include "StatementRun.h"

#include "reports/model/ReportErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace kestros;
using namespace kestros::reports;

namespace {

using Strings = std::vector<std::string>;

// Loads small ledgers, prepares the statement and compares what its named objects show on the
// composed pages. The fixture holds the ledger and the run side by side; a test that needs other
// run-time texts changes them before it prepares, because each preparation builds the layout
// afresh from them. The parameterised cases instead put a faulty expression into one object and
// expect the preparation itself to fail. The last test does the same for an object name the layout
// doesn't have.
class StatementTexts : public ::testing::Test {
protected:
    test::LedgerQueryFixture f;
    test::StatementRun run;
};

TEST_F(StatementTexts, FirstPageHasTitleSubtitleHeadersAndRows) {
    // The amounts are picked for their edges. NAN must print as nothing, while a true 0 prints as
    // 0,00. 2.675 is stored slightly below its decimal value, so rounding the raw binary number
    // would give 2,67 where 2,68 is expected.
    f.load(test::statementRows({
        {DateTime::fromDate(2024, 3, 5), "FRETE SÃO PAULO", 1234, 1234.5, -1234567.891},
        {DateTime::fromDate(2024, 3, 6), "AJUSTE", 7, NAN, 0},
        {DateTime::fromDate(2024, 3, 7), "ADIANTAMENTO", 12, 0.005, 2.675},
    }));
    const test::ComposedPage page = test::composed(run.prepare(f.q), 0);
    EXPECT_EQ(test::textsOf(page, "Memo1"), Strings{"Extrato de Kestros"});
    EXPECT_EQ(test::textsOf(page, "SubTitulo"), Strings{"Período: 01/03/2024 até 31/03/2024 - Representante: TODOS"});
    // Compares the whole list for each name, so a heading that printed twice would fail as well as
    // a wrong one.
    for (const auto& [name, text] : std::vector<std::pair<const char*, const char*>>{
             {"Memo3", "Data"}, {"Memo4", "Histórico"}, {"Memo14", "Carreg."}, {"Memo15", "Venda"}, {"Memo5", "Valor"}})
        EXPECT_EQ(test::textsOf(page, name), Strings{text}) << name;
    EXPECT_EQ(test::textsOf(page, "Memo6"), (Strings{"05/03/2024", "06/03/2024", "07/03/2024"}));
    EXPECT_EQ(test::textsOf(page, "Memo7"), (Strings{"FRETE SÃO PAULO", "AJUSTE", "ADIANTAMENTO"}));
    // Lot numbers print without a thousands separator, 1234, although the amounts beside them are
    // grouped.
    EXPECT_EQ(test::textsOf(page, "Memo17"), (Strings{"1234", "7", "12"}));
    EXPECT_EQ(test::textsOf(page, "Memo16"), (Strings{"1.234,50", "", "0,01"}));
    EXPECT_EQ(test::textsOf(page, "Memo8"), (Strings{"-1.234.567,89", "0,00", "2,68"}));
}

TEST_F(StatementTexts, SummaryAndFooterPrintTheRunTimeTextsUnchanged) {
    // A hundred rows fill pages of 48 and 52 and leave the summary alone on a third, which
    // separates what repeats on each page from what prints once.
    f.load(test::numberedRows(100));
    const auto report = run.prepare(f.q);
    ASSERT_EQ(report->pageCount(), 3u);
    for (std::size_t p = 0; p < 3; ++p) {
        const test::ComposedPage page = test::composed(report, p);
        EXPECT_EQ(test::textsOf(page, "Memo11"), Strings{"Página " + std::to_string(p + 1)});
        EXPECT_EQ(test::textsOf(page, "Memo10"), Strings{"15/03/2024 14:05:09"});
        // The title belongs to the first page, while the column headings are expected again on
        // each page, even the one without rows.
        EXPECT_EQ(test::textsOf(page, "Memo1").size(), p == 0 ? 1u : 0u);
        EXPECT_EQ(test::textsOf(page, "Memo4"), Strings{"Histórico"});
        // The summary's objects must be absent from the first two pages, not merely blank: the
        // list of texts is empty there.
        EXPECT_EQ(test::textsOf(page, "MIndices").size(), p == 2 ? 1u : 0u);
    }
    const test::ComposedPage last = test::composed(report, 2);
    EXPECT_EQ(test::textsOf(last, "Memo18"), Strings{"Venda/Saldo Período/Kestro:"});
    EXPECT_EQ(test::textsOf(last, "MIndices"), Strings{"15.300,00 / -2.150,75 / 1.200,00"});
    EXPECT_EQ(test::textsOf(last, "Memo22"), Strings{"Saldo Geral:"});
    EXPECT_EQ(test::textsOf(last, "MSaldo"), Strings{"9.876,54"});
}

// The payee's name comes from data and may hold square brackets, which a text object reads as an
// expression. \[FILIAL\] must therefore reach the page as plain characters and not be looked up as
// a variable.
TEST_F(StatementTexts, SubtitleNamesTheChosenPayeeLiterally) {
    struct Case {
        const char* payee;
        char separator;
        const char* subtitle;
    };
    for (const Case& c : {Case{"TODOS", '/', "Período: 01/03/2024 até 31/03/2024 - Representante: TODOS"},
                          Case{"0007 - ANA", '/', "Período: 01/03/2024 até 31/03/2024 - Representante: 0007 - ANA"},
                          Case{"0012 - JOÃO [FILIAL]", '-',
                               "Período: 01-03-2024 até 31-03-2024 - Representante: 0012 - JOÃO [FILIAL]"}}) {
        run.texts.payeeItem = c.payee;
        run.texts.dateSeparator = c.separator;
        // Checks the subtitle as a plain string first, then below as printed. Only the printed one
        // passes through the expression parser, so a failure tells which of the two steps changed
        // the text.
        EXPECT_EQ(statementSubtitle(run.texts), c.subtitle);
        f.load(test::numberedRows(1));
        EXPECT_EQ(test::textsOf(test::composed(run.prepare(f.q), 0), "SubTitulo"), Strings{c.subtitle});
    }
}

// The balances are handed over as finished strings, so zeros are printed as given and not blanked
// or formatted again.
TEST_F(StatementTexts, StartUpZerosPrintAsTheyAre) {
    run.texts.periodBalances = "0,00 / 0,00 / 0,00";
    run.texts.generalBalance = "0,00";
    f.load(test::numberedRows(2));
    const test::ComposedPage page = test::composed(run.prepare(f.q), 0);
    EXPECT_EQ(test::textsOf(page, "MIndices"), Strings{"0,00 / 0,00 / 0,00"});
    EXPECT_EQ(test::textsOf(page, "MSaldo"), Strings{"0,00"});
}

// With no rows the report still has one page. The objects of the title, header, summary and footer
// show exactly one text each, and those of the data band none.
TEST_F(StatementTexts, AnEmptyLedgerStillHasTitleHeadersSummaryAndFooter) {
    f.load(test::numberedRows(0));
    const auto report = run.prepare(f.q);
    ASSERT_EQ(report->pageCount(), 1u);
    const test::ComposedPage page = test::composed(report, 0);
    for (const char* name : {"Memo1", "SubTitulo", "Memo3", "Memo4", "Memo14", "Memo15", "Memo5", "Memo18", "MIndices",
                             "Memo22", "MSaldo", "Memo10", "Memo11"})
        EXPECT_EQ(test::textsOf(page, name).size(), 1u) << name;
    EXPECT_TRUE(test::textsOf(page, "Memo6").empty());
    EXPECT_EQ(test::textsOf(page, "MIndices"), Strings{"15.300,00 / -2.150,75 / 1.200,00"});
}

TEST_F(StatementTexts, SortAndFilterInForceShowInTheRows) {
    f.load(test::numberedRows(12));
    // Keeps lots 1007 to 1012 out of twelve. Sorting by VALOR then puts 1012 with -11,75 ahead of
    // 1008 with -7,75.
    f.q.setFilter("LOTE > 1006");
    f.q.setFiltered(true);
    f.q.setIndexFieldNames("VALOR");
    // Parks the cursor on a record other than the first, so a preparation that walked the table
    // and left it at either end would be noticed by the check further down.
    f.q.setRecNo(3);
    const int recNo = f.q.recNo();
    const test::ComposedPage page = test::composed(run.prepare(f.q), 0);
    // Rows 7 to 12; VALOR is negative for rows 8 and 12, so they come first.
    EXPECT_EQ(test::textsOf(page, "Memo17"), (Strings{"1012", "1008", "1007", "1009", "1010", "1011"}));
    EXPECT_EQ(test::textsOf(page, "Memo8"), (Strings{"-11,75", "-7,75", "6,75", "8,75", "9,75", "10,75"}));
    EXPECT_EQ(f.q.recNo(), recNo); // the grid's cursor stays where it was
    // The totals are the labels' texts, whatever the filter left.
    EXPECT_EQ(test::textsOf(page, "MIndices"), Strings{"15.300,00 / -2.150,75 / 1.200,00"});
}

// One faulty text: the object that receives it, the text itself, and a fragment the error message
// has to contain besides the object's name.
struct Missing {
    const char* object;
    const char* text;
    const char* says;
    friend void PrintTo(const Missing& c, std::ostream* os) { *os << c.object; }
};

class StatementMissing : public ::testing::TestWithParam<Missing> {};

TEST_P(StatementMissing, IsReportedWithTheObjectsNameWhenPrepared) {
    const Missing& c = GetParam();
    test::LedgerQueryFixture f;
    f.load(test::numberedRows(3));
    const test::StatementRun run;
    // The changed layout goes straight to prepareReport. StatementRun's own prepare would build a
    // new layout and lose the faulty text.
    Report layout = run.layout();
    setObjectText(layout, c.object, c.text);
    try {
        prepareReport(layout, run.sources(f.q), run.context);
        // Reached when nothing was thrown. The error must come while preparing, before any page is
        // composed.
        FAIL() << "prepared";
    } catch (const ExpressionError& e) {
        EXPECT_EQ(e.objectName(), c.object);
        EXPECT_NE(std::string(e.what()).find(c.object), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
}

// In turn: an unknown field, an unknown field after literal text and a valid variable, an alias
// that no source was added under, and a bracket left open.
INSTANTIATE_TEST_SUITE_P(Texts, StatementMissing,
                         ::testing::Values(Missing{"Memo7", "[DBKestros.\"HISTORIA\"]", "\"HISTORIA\""},
                                           Missing{"Memo11", "Página [Page#] de [DBKestros.\"PAGINAS\"]", "\"PAGINAS\""},
                                           Missing{"Memo1", "[QryReport.\"VALOR\"]", "\"QryReport\""},
                                           Missing{"MSaldo", "Total [DBKestros.\"VALOR\"", "colchete"}),
                         [](const ::testing::TestParamInfo<Missing>& p) { return std::string(p.param.object); });

// A misspelt object name must throw, since ignoring it would leave the layout's old text to be
// printed.
TEST(StatementRunTimeTexts, AMissingObjectIsAnError) {
    Report layout = statementLayout();
    EXPECT_THROW(setObjectText(layout, "SubTitulo2", "x"), ReportError);
}

} // namespace
