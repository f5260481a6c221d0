/*
 * Tests reading a table's rows by position, apart from its cursor. One three-row table with the
 * codes 7, 3 and 12 feeds the tests: a view is built on it, columns are taken from the view by
 * name, and a read takes a position that is turned into a stored row. A plain view follows the
 * order and filter the table has at the moment of the read, while a kept one holds the order and
 * data of the moment it was taken.
 */
#include "data/dataset/VisibleRows.h"
#include "data/table/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace kestros {
namespace {

// One column of every kind the ledger and the snapshots bring, NULLs among them.
TableData everyKind() {
    TableData t;
    t.addField({"CODIGO", DataType::Integer, 0, 0, {}});
    t.addField({"NOME", DataType::String, 40, 0, {}});
    t.addField({"VALOR", DataType::Float, 0, 0, {}});
    t.addField({"PRECO", DataType::BCD, 0, -2, {}});
    t.addField({"QUANT", DataType::SmallInt, 0, 0, {}});
    t.addField({"TOTAL", DataType::LargeInt, 0, 0, {}});
    t.addField({"DATA", DataType::Date, 0, 0, {}});
    t.addField({"HORA", DataType::Time, 0, 0, {}});
    t.addField({"QUANDO", DataType::TimeStamp, 0, 0, {}});
    t.addField({"ATIVO", DataType::Boolean, 0, 0, {}});
    t.addField({"NUMERO", DataType::String, 10, 0, {}});
    t.appendRow({7, "ANA", 10.5, 12.34, 2, std::int64_t{1} << 40, DateTime::fromDate(2024, 3, 5),
                 DateTime::fromTime(8, 30, 0), DateTime::fromParts(2024, 3, 5, 8, 30, 1), true, "12,5"});
    // Null in every column but CODIGO, so the row can still be told apart once the order changes.
    t.appendRow({3, Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value()});
    t.appendRow({12, "Zé", -2.0, -0.01, -3, -5, DateTime::fromDate(1999, 12, 31), DateTime::fromTime(23, 59, 59),
                 DateTime::fromParts(1999, 12, 31, 23, 59, 59), false, "42"});
    return t;
}

// An empty entry means the cell is null, except for NUMERO's first one, whose cell holds a text
// that is no number.
struct Kind {
    const char* field;
    std::vector<std::optional<double>> numbers; // by stored row
};

TEST(VisibleRows, ReadsEveryKindTypedWithNullsAsNothing) {
    MemTable t;
    t.loadData(everyKind());
    const VisibleRows rows(t);
    ASSERT_EQ(rows.size(), 3u);
    const Kind kinds[] = {
        {"CODIGO", {7.0, 3.0, 12.0}},
        {"VALOR", {10.5, std::nullopt, -2.0}},
        {"PRECO", {12.34, std::nullopt, -0.01}},
        {"QUANT", {2.0, std::nullopt, -3.0}},
        {"TOTAL", {1099511627776.0, std::nullopt, -5.0}},
        {"ATIVO", {1.0, std::nullopt, 0.0}},
        {"NUMERO", {std::nullopt, std::nullopt, 42.0}}, // a text read as a number where it is one
    };
    for (const Kind& k : kinds) {
        const CellColumn c = rows.column(k.field);
        for (std::size_t pos = 0; pos < 3; ++pos) {
            // This cell is not null, so the null check below would disagree with its empty entry;
            // number() throws here instead of passing the text off as a null.
            if (std::string(k.field) == "NUMERO" && pos == 0) {
                EXPECT_THROW((void)c.number(pos), ConversionError); // "12,5" is no number in storage terms
                continue;
            }
            EXPECT_EQ(c.isNull(pos), !k.numbers[pos].has_value()) << k.field << pos;
            const auto n = c.number(pos);
            // Asserted because the next lines dereference both optionals after testing only n.
            ASSERT_EQ(n.has_value(), k.numbers[pos].has_value()) << k.field << pos;
            if (n) {
                EXPECT_DOUBLE_EQ(*n, *k.numbers[pos]) << k.field << pos;
            }
            EXPECT_DOUBLE_EQ(c.numberOrZero(pos), k.numbers[pos].value_or(0.0)) << k.field << pos;
        }
    }
    EXPECT_EQ(rows.column("CODIGO").integer(2), 12);
    // 2^40 needs more than 32 bits: cut down to its low 32 it would read as 0.
    EXPECT_EQ(rows.column("TOTAL").integer(0), std::int64_t{1} << 40);
    EXPECT_EQ(rows.column("QUANT").integer(1), std::nullopt);
    EXPECT_EQ(rows.column("NOME").text(2), "Zé");
    EXPECT_EQ(rows.column("NOME").text(1), std::nullopt);
    EXPECT_EQ(rows.column("NOME").textOrEmpty(1), "");
    EXPECT_EQ(rows.column("DATA").dateTime(0), DateTime::fromDate(2024, 3, 5));
    EXPECT_EQ(rows.column("HORA").dateTime(2), DateTime::fromTime(23, 59, 59));
    EXPECT_EQ(rows.column("QUANDO").dateTime(0), DateTime::fromParts(2024, 3, 5, 8, 30, 1));
    EXPECT_EQ(rows.column("QUANDO").dateTime(1), std::nullopt);
    EXPECT_EQ(rows.column("ATIVO").boolean(2), false);
    EXPECT_EQ(rows.column("ATIVO").boolean(1), std::nullopt);
    EXPECT_EQ(rows.column("VALOR").value(0), Value(10.5));
    EXPECT_TRUE(rows.column("VALOR").value(1).isNull());
    EXPECT_EQ(rows.column("valor").field().fieldName(), "VALOR"); // names compare without case
}

// Observes what the table tells its views.
struct Views : TableObserver {
    // Both notices raise the same count, so a moved cursor shows as well as changed data.
    int changes = 0;
    void dataChanged() override { ++changes; }
    void currentChanged() override { ++changes; }
};

TEST(VisibleRows, FollowsTheOrderAndFilterInForceAndNeverMovesTheCursor) {
    MemTable t;
    t.loadData(everyKind());
    t.setRecNo(2);
    Views views;
    // Added after setRecNo, so the count is still 0 when the first reads are checked.
    t.addObserver(&views);

    const VisibleRows rows(t);
    // Taken once, before any order or filter is set; the later checks reuse it to show that a
    // column follows the table too.
    const CellColumn codigo = rows.column("CODIGO");
    const auto codes = [&] {
        std::vector<std::int64_t> out;
        for (std::size_t pos = 0; pos < rows.size(); ++pos)
            out.push_back(codigo.integer(pos).value_or(-1));
        return out;
    };
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{7, 3, 12}));
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(views.changes, 0);

    t.setIndexFieldNames("CODIGO");
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{3, 7, 12}));
    // 10.5 and -2.0 pass, while the null VALOR of code 3 does not, which leaves 7 and 12 in code
    // order.
    t.setFilter("VALOR < 11");
    t.setFiltered(true);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{7, 12}));
    // Position 1 holds code 12, which was appended third and so is stored row 2.
    EXPECT_EQ(codigo.row(1), 2u); // the stored row a position reads

    t.setRecNo(2);
    // Counted afresh, since sorting, filtering and moving the cursor may notify; only the reads
    // that follow must not.
    const int before = views.changes;
    for (std::size_t pos = 0; pos < rows.size(); ++pos)
        (void)rows.column("NOME").text(pos);
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(views.changes, before);
    // views is declared after t and so is destroyed first; it must leave the table while it is
    // still alive.
    t.removeObserver(&views);
}

TEST(VisibleRows, AKeptOrderReadsTheRowsOfWhenItWasTaken) {
    MemTable t;
    t.loadData(everyKind());
    const VisibleRows stored = VisibleRows::kept(t);
    EXPECT_EQ(stored.memoryBytes(), 0u); // the stored order costs nothing
    t.setIndexFieldNames("CODIGO");
    t.setFilter("VALOR < 11");
    t.setFiltered(true);
    const VisibleRows sorted = VisibleRows::kept(t);
    // Two rows pass the filter, so the order takes two 32-bit entries, 8 bytes.
    EXPECT_EQ(sorted.memoryBytes(), 2 * sizeof(std::uint32_t));
    // The table goes back to its stored order, so a kept view that still followed it would read 7,
    // 3, 12 instead of 7, 12.
    t.setIndexFieldNames("");
    t.setFiltered(false);

    const auto codes = [](const VisibleRows& rows) {
        const CellColumn codigo = rows.column("CODIGO");
        std::vector<std::int64_t> out;
        for (std::size_t pos = 0; pos < rows.size(); ++pos)
            out.push_back(codigo.integer(pos).value_or(-1));
        return out;
    };
    EXPECT_EQ(codes(stored), (std::vector<std::int64_t>{7, 3, 12}));
    EXPECT_EQ(codes(sorted), (std::vector<std::int64_t>{7, 12}));
    const VisibleRows copy = sorted; // copies share the order
    EXPECT_EQ(copy.column("NOME").text(1), "Zé");

    // Kept rows hold their data: a new load, or a close, leaves them whole.
    TableData other;
    // The new data has no NOME column, so the name read further down can only come from the kept
    // rows.
    other.addField({"CODIGO", DataType::Integer, 0, 0, {}});
    other.appendRow({99});
    t.loadData(std::move(other));
    EXPECT_EQ(codes(stored), (std::vector<std::int64_t>{7, 3, 12}));
    t.close();
    EXPECT_EQ(codes(sorted), (std::vector<std::int64_t>{7, 12}));
    EXPECT_EQ(sorted.column("nome").text(1), "Zé");
    // Keeping the rows of a closed table gives an empty view, whereas the plain constructor
    // throws.
    EXPECT_EQ(VisibleRows::kept(t).size(), 0u);
}

TEST(VisibleRows, SaysWhatItCannotRead) {
    MemTable t;
    try {
        VisibleRows closed(t);
        // Reached only when nothing was thrown; the try block is there because the message is
        // checked as well as the type.
        ADD_FAILURE() << "a closed table was read";
    } catch (const DataSetError& e) {
        EXPECT_STREQ(e.what(), kClosedDataSetMessage);
    }
    t.loadData(everyKind());
    const VisibleRows rows(t);
    try {
        (void)rows.column("NAO_HA");
        ADD_FAILURE() << "a missing field was read";
    } catch (const DataSetError& e) {
        EXPECT_STREQ(e.what(), "Campo 'NAO_HA' não encontrado");
    }
    // findColumn answers a missing name with an empty result where column() throws.
    EXPECT_FALSE(rows.findColumn("NAO_HA"));
    EXPECT_TRUE(rows.findColumn("nome"));
    // text() does not convert: the cell holds 10.5, and asking a Float column for text throws,
    // although number() does read a text such as "42".
    EXPECT_THROW((void)rows.column("VALOR").text(0), DataSetError);
}

} // namespace
} // namespace kestros
