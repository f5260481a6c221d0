#include "LedgerRows.h"
#include "MessageRecorder.h"

#include "data/table/Errors.h"
#include "data/table/MemTable.h"
#include "ledger/ColumnSort.h"

#include <gtest/gtest.h>

namespace kestros {
namespace {

std::vector<std::string> histories(MemTable& t) {
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next())
        out.push_back(t.fieldByName("HISTORICO").asString());
    return out;
}

class ColumnSort : public ::testing::Test {
protected:
    void SetUp() override {
        const DateTime d = DateTime::fromDate(2024, 3, 1);
        table.loadData(test::ledgerRows({{3, "JOAO", 10, d},
                                         {1, "ágio", -1, d},
                                         {2, "ABONO", 5, d},
                                         {4, "abono", 0, d},
                                         {5, "ZECA", 7, d}}));
        table.addIndex("OLD", "VALOR", {});
        table.setIndexName("OLD");
    }

    MemTable table;
};

TEST_F(ColumnSort, ReordersByOneNewIndexAndGoesToTheFirstRow) {
    table.last();
    sortByField(table, "HISTORICO");
    ASSERT_EQ(table.indexDefs().size(), 1u);
    EXPECT_EQ(table.indexDefs()[0].name, "IDX_HISTORICO");
    EXPECT_EQ(table.indexDefs()[0].fields, "HISTORICO");
    EXPECT_FALSE(table.indexDefs()[0].options.descending);
    EXPECT_FALSE(table.indexDefs()[0].options.caseInsensitive);
    EXPECT_EQ(table.indexName(), "IDX_HISTORICO");
    EXPECT_EQ(table.recNo(), 1);
    // Ascending, letter case counting (lower case first), accents after their letter.
    EXPECT_EQ(histories(table), (std::vector<std::string>{"abono", "ABONO", "ágio", "JOAO", "ZECA"}));

    sortByField(table, "HISTORICO"); // a second click sorts the same way again
    EXPECT_EQ(histories(table), (std::vector<std::string>{"abono", "ABONO", "ágio", "JOAO", "ZECA"}));
    ASSERT_EQ(table.indexDefs().size(), 1u);
}

TEST_F(ColumnSort, NamesTheIndexAfterTheFirst26CharactersOfTheField) {
    EXPECT_EQ(sortIndexName("VALOR"), "IDX_VALOR");
    EXPECT_EQ(sortIndexName("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"), "IDX_ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(sortIndexName("ÁBCDEFGHIJKLMNOPQRSTUVWXYZÇ"), "IDX_ÁBCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST_F(ColumnSort, AFailureIsShownWithItsOwnMessage) {
    test::MessageRecorder messages;
    EXPECT_TRUE(sortByFieldOrTell(table, "VALOR"));
    EXPECT_TRUE(messages.shown.empty());

    EXPECT_FALSE(sortByFieldOrTell(table, "NOPE"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Information);
    EXPECT_EQ(messages.shown[0].text, "Não é possível ordenar por essa coluna: Field 'NOPE' not found");
    EXPECT_FALSE(table.controlsDisabled());
}

TEST_F(ColumnSort, AnEmptyTableSortsAndAClosedOneFails) {
    table.loadData(test::ledgerRows({}));
    EXPECT_NO_THROW(sortByField(table, "VALOR"));
    EXPECT_EQ(table.recordCount(), 0u);

    MemTable closed;
    EXPECT_THROW(sortByField(closed, "VALOR"), DataSetError);
}

} // namespace
} // namespace kestros
