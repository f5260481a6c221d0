/*
 * Checks that TableData keeps its columns aligned: values and nulls come back from the row and
 * column they were put in, and a refused row leaves nothing behind.
 */
#include "data/table/Errors.h"
#include "data/table/TableData.h"

#include <gtest/gtest.h>

namespace kestros {
namespace {

// The rows appended in the tests must give their values in this order of fields.
TableData ledgerLike() {
    TableData t;
    t.addField({"CODDH", DataType::String, 30, 0, {}});
    t.addField({"DATA", DataType::Date, 0, 0, {}});
    t.addField({"VALOR", DataType::Float, 0, 0, {}});
    t.addField({"PERCENTUAL", DataType::BCD, 0, -2, {}});
    return t;
}

TEST(TableData, KeepsValuesAndNullsPerColumn) {
    TableData t = ledgerLike();
    t.appendRow({"A1", DateTime::fromDate(2024, 3, 5), 12.5, 3.25});
    t.appendRow({Value(), Value(), Value(), Value()});
    t.appendRow({"Ação", DateTime::fromDate(2024, 3, 6), -1.0, 0.1});
    ASSERT_EQ(t.rowCount, 3u);
    EXPECT_EQ(t.value(0, 0), Value("A1"));
    EXPECT_EQ(t.value(0, 1), Value(DateTime::fromDate(2024, 3, 5)));
    EXPECT_TRUE(t.value(1, 0).isNull());
    EXPECT_TRUE(t.value(1, 2).isNull());
    EXPECT_EQ(t.value(2, 0).asString(), "Ação");
    EXPECT_DOUBLE_EQ(t.value(2, 3).asDouble(), 0.1);
}

TEST(TableData, AFailedRowLeavesNoRaggedColumns) {
    TableData t = ledgerLike();
    t.appendRow({"A1", DateTime::fromDate(2024, 3, 5), 12.5, 3.25});
    // The text fails in the third column, after two values that fit theirs, so the first two
    // columns are the ones that could end up a cell too long.
    EXPECT_THROW(t.appendRow({"A2", DateTime::fromDate(2024, 3, 5), "not a number", 1.0}), ConversionError);
    ASSERT_EQ(t.rowCount, 1u);
    for (const auto& c : t.columns)
        EXPECT_EQ(c.size(), 1u);
    // A good row after the failure must land at index 1, right behind the first.
    t.appendRow({"A3", Value(), 1.0, Value()});
    EXPECT_EQ(t.value(1, 0).asString(), "A3");
    EXPECT_TRUE(t.value(1, 1).isNull());
}

} // namespace
} // namespace kestros
