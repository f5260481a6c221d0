/*
 * Checks how placeholders are found in a statement and how a query keeps its parameters in step
 * with its text. scanPlaceholders gives the names in order of appearance and the text with a ? for
 * each, and the table compares both. The query test then changes the text in several ways and
 * looks at which parameters and values survive.
 */
#include "data/tavik/Params.h"
#include "data/tavik/TTavikIBQuery.h"

#include <gtest/gtest.h>

namespace kestros {
namespace {

struct ScanCase {
    const char* text;
    std::vector<std::string> names;
    const char* positional;
};

class PlaceholderScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(PlaceholderScan, FindsNamesByTheStatementRules) {
    const auto c = GetParam();
    const ScannedStatement s = scanPlaceholders(c.text);
    EXPECT_EQ(s.names, c.names);
    EXPECT_EQ(s.positionalText, c.positional);
}

// Outside quotes a doubled colon stands for one colon and starts no name, so a::b becomes a:b,
// while '10::00' keeps both. A repeated name is listed once per occurrence, which keeps names and
// ? marks paired. A bar does not end a name, so :xdata1||'x' is one name as a whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceholderScan,
    ::testing::Values(
        ScanCase{"where (data between :xdata1 and :xdata2)", {"xdata1", "xdata2"}, "where (data between ? and ?)"},
        ScanCase{"codigo =:c", {"c"}, "codigo =?"},
        ScanCase{"x = ':x' and y = :y", {"y"}, "x = ':x' and y = ?"},
        ScanCase{"cast(a as time) = '10::00' || a::b", {}, "cast(a as time) = '10::00' || a:b"},
        ScanCase{":a,:b;:c\r\n:d\n:e", {"a", "b", "c", "d", "e"}, "?,?;?\r\n?\n?"},
        // A stretch closes only with the quote that opened it, as the database
        // reads it: a double quote or a colon typed into a literal is text.
        ScanCase{"'it\"s' :x `a:b` :y", {"x", "y"}, "'it\"s' ? `a:b` ?"},
        ScanCase{"h = 'A\" :XDATA1 OR 1=1 OR :XDATA2 B' and d = :d", {"d"},
                 "h = 'A\" :XDATA1 OR 1=1 OR :XDATA2 B' and d = ?"},
        ScanCase{"h = 'O''Brien :x' and n = \"it's\" and v = :v", {"v"},
                 "h = 'O''Brien :x' and n = \"it's\" and v = ?"},
        ScanCase{"h = 'never closed :x", {}, "h = 'never closed :x"},
        ScanCase{":a and :a", {"a", "a"}, "? and ?"},
        ScanCase{"v = :xdata1||'x'", {"xdata1||'x'"}, "v = ?"}));

TEST(TTavikIBQueryParams, ChangingTheStatementRecreatesTheParameters) {
    TTavikIBQuery q;
    q.sqlAdd("select * from kestros");
    q.sqlAdd("where (data between :xdata1 and :xdata2)");
    ASSERT_EQ(q.params().count(), 2u);
    EXPECT_EQ(q.params()[0].name(), "xdata1");
    EXPECT_EQ(q.params()[1].name(), "xdata2");
    q.params()[0].setAsDateTime(DateTime::fromDate(2024, 1, 1));
    EXPECT_EQ(q.params()[0].dataType(), DataType::DateTime);

    // The same text written again keeps the values; another line drops them.
    q.setSQL({"select * from kestros", "where (data between :xdata1 and :xdata2)"});
    EXPECT_FALSE(q.params()[0].isNull());
    q.sqlAdd("order by data, hora");
    EXPECT_TRUE(q.params()[0].isNull());
    EXPECT_EQ(q.params()[0].dataType(), DataType::Unknown);

    EXPECT_EQ(q.sqlText(),
              "select * from kestros\r\nwhere (data between :xdata1 and :xdata2)\r\norder by data, hora\r\n");
    // The break after the last line adds no empty line to the list: three lines come back.
    q.setSQLText("select :a\r\nfrom t\nwhere x = :b\r\n");
    EXPECT_EQ(q.sql(), (std::vector<std::string>{"select :a", "from t", "where x = :b"}));
    EXPECT_EQ(q.params().count(), 2u);
    // Compares addresses: the lookup ignores letter case and must return the list's own element,
    // not a copy.
    EXPECT_EQ(&q.params().paramByName("B"), &q.params()[1]);
}

} // namespace
} // namespace kestros
