#include "LedgerRows.h"

#include "data/table/MemTable.h"
#include "ledger/QuickSearch.h"

#include <gtest/gtest.h>

namespace kestros {
namespace {

class QuickSearch : public ::testing::Test {
protected:
    void SetUp() override {
        table.loadData(test::ledgerRows({{10, "ABONO", 1, DateTime::fromDate(2024, 3, 1)},
                                         {12, "JOSE", 2, DateTime::fromDate(2024, 3, 2)},
                                         {12, "JOAO", 3, DateTime::fromDate(2024, 3, 3)},
                                         {30, "joana", 12.5, DateTime::fromDate(2024, 3, 4)},
                                         {40, "JOAQUIM", 5, DateTime::fromDate(2024, 3, 5)}}));
        table.setRecNo(1);
    }

    const Field* field(const char* name) const { return &table.fieldByName(name); }

    MemTable table;
};

struct SearchCase {
    const char* field;
    const char* text;
    int recNo; // where the cursor ends, starting from row 1
};

TEST_F(QuickSearch, MovesToTheFirstMatchOrStays) {
    const SearchCase cases[] = {
        {"HISTORICO", "J", 2},     // typing narrows letter by letter
        {"HISTORICO", "JO", 2},
        {"HISTORICO", "JOA", 3},
        {"HISTORICO", "JOAQ", 5},
        {"HISTORICO", "jo", 4},    // case counts
        {"HISTORICO", "JOAOZINHO", 1},
        {"HISTORICO", "", 1},
        {"CODIGO_FAVORECIDO", "12", 2}, // other kinds must be equal
        {"CODIGO_FAVORECIDO", "1", 1},
        {"CODIGO_FAVORECIDO", "ABC", 1}, // does not convert: ignored
        {"VALOR", "12.5", 4},
        {"DATA", "2024-03-04", 4},
        {"DATA", "ABC", 1},
    };
    for (const auto& c : cases) {
        table.setRecNo(1);
        quickSearch(table, c.text, field(c.field));
        EXPECT_EQ(table.recNo(), c.recNo) << c.field << " " << c.text;
    }
}

TEST_F(QuickSearch, FollowsTheCurrentOrder) {
    table.addIndex("BY_CODE_DESC", "CODIGO_FAVORECIDO", IndexOptions{.descending = true});
    table.setIndexName("BY_CODE_DESC");
    quickSearch(table, "JO", field("HISTORICO"));
    EXPECT_EQ(table.fieldByName("HISTORICO").asString(), "JOAQUIM");
}

TEST_F(QuickSearch, IgnoresWhatItCannotDo) {
    EXPECT_NO_THROW(quickSearch(table, "JO", nullptr));
    EXPECT_EQ(table.recNo(), 1);
    MemTable closed;
    EXPECT_NO_THROW(quickSearch(closed, "JO", field("HISTORICO")));
    MemTable empty;
    empty.loadData(test::ledgerRows({}));
    EXPECT_NO_THROW(quickSearch(empty, "JO", &empty.fieldByName("HISTORICO")));
    EXPECT_EQ(empty.recNo(), 0);
}

} // namespace
} // namespace kestros
