/*
 * Drives an in-memory table through its whole life: closed, loaded, walked by cursor, searched,
 * sorted, filtered, watched and closed again. Most tests load the same five payees and identify
 * rows by their codes, so an expected order reads as a list of codes. Sorting and filtering change
 * which rows the cursor visits and in what order, while the stored rows stay as they were. Calls
 * that fail are followed by checks that the former rows, order or filter are still in force.
 */
#include "data/table/Errors.h"
#include "data/dataset/MemTable.h"

#include <gtest/gtest.h>

#include <functional>

namespace kestros {
namespace {

// The stored order is 7, 12, 3, 10000, 5, which is sorted by none of the columns. Two rows share
// the name ANA and two share a date, to show how ties are settled. Code 3 has NULL for both value
// and date, and the names mix accents and lower case for the sorting and search tests.
TableData payees() {
    TableData t;
    t.addField({"CODIGO", DataType::Integer, 0, 0, "\"FAVORECIDOS\".\"CODIGO\""});
    t.addField({"NOME", DataType::String, 60, 0, {}});
    t.addField({"VALOR", DataType::Float, 0, 0, {}});
    t.addField({"DATA", DataType::Date, 0, 0, {}});
    t.appendRow({7, "ANA", 10.0, DateTime::fromDate(2024, 3, 5)});
    t.appendRow({12, "Ângela", -5.5, DateTime::fromDate(2024, 3, 1)});
    t.appendRow({3, "bruno", Value(), Value()});
    t.appendRow({10000, "ANA", 2.0, DateTime::fromDate(2024, 2, 1)});
    t.appendRow({5, "Zé", 0.0, DateTime::fromDate(2024, 3, 5)});
    return t;
}

// Walks the visible rows in the order in force and leaves the cursor at the end, so callers that
// care about the current row must position it again.
std::vector<std::int32_t> codesInOrder(MemTable& t) {
    std::vector<std::int32_t> codes;
    for (t.first(); !t.eof(); t.next())
        codes.push_back(t.fieldByName("codigo").asInteger());
    return codes;
}

TEST(MemTable, ClosedTableRefusesEveryUse) {
    MemTable t;
    const std::vector<std::function<void()>> uses = {
        [&] { t.first(); }, [&] { t.next(); }, [&] { (void)t.eof(); }, [&] { (void)t.recordCount(); },
        [&] { (void)t.locate("X", 1); }};
    for (const auto& use : uses) {
        try {
            use();
            ADD_FAILURE() << "a closed table was used";
        } catch (const DataSetError& e) {
            EXPECT_STREQ(e.what(), "Cannot perform this operation on a closed dataset");
        }
    }
}

TEST(MemTable, CursorWalksRowsAndReportsTheEnds) {
    MemTable t;
    t.loadData(payees());
    EXPECT_TRUE(t.bof());
    EXPECT_FALSE(t.eof());
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_EQ(codesInOrder(t), (std::vector<std::int32_t>{7, 12, 3, 10000, 5}));
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recNo(), 5); // stays on the last row
    // The cursor is still on the fifth row after running off the end, so one step back lands on
    // the fourth, code 10000.
    t.prior();
    EXPECT_EQ(t.fieldByName("CODIGO").asInteger(), 10000);
    t.last();
    EXPECT_TRUE(t.eof());
    t.setRecNo(2);
    EXPECT_EQ(t.fieldByName("NOME").asString(), "Ângela");

    // Columns, fields and the row count describe the same data and are reset together before the
    // single empty column is added. With no rows the table is at both ends at once and its record
    // number is 0, but its field can still be read, as NULL.
    TableData none = payees();
    none.columns.clear();
    none.fields.clear();
    none.rowCount = 0;
    none.addField({"X", DataType::Integer, 0, 0, {}});
    t.loadData(std::move(none));
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_TRUE(t.fieldByName("X").isNull());
    EXPECT_EQ(t.fieldByName("X").asInteger(), 0);
}

TEST(MemTable, NullsReadAsEmptyZeroOrZeroDate) {
    MemTable t;
    t.loadData(payees());
    t.setRecNo(3);
    EXPECT_TRUE(t.fieldByName("VALOR").isNull());
    EXPECT_EQ(t.fieldByName("VALOR").asFloat(), 0.0);
    EXPECT_EQ(t.fieldByName("VALOR").asString(), "");
    EXPECT_EQ(t.fieldByName("DATA").asDateTime(), DateTime{});
}

TEST(MemTable, FieldsByNameAndPosition) {
    MemTable t;
    t.loadData(payees());
    // Both lookups must give the same field object, not two equal ones.
    EXPECT_EQ(&t.fieldByName("nome"), &t.field(1));
    EXPECT_EQ(t.field(0).origin(), "\"FAVORECIDOS\".\"CODIGO\"");
    EXPECT_EQ(t.field(0).alignment(), Alignment::Right);
    EXPECT_EQ(t.field(1).alignment(), Alignment::Left);
    try {
        (void)t.fieldByName("MISSING");
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_STREQ(e.what(), "Campo 'MISSING' não encontrado");
    }
    // Presentation given by callers survives a reload of the same shape.
    t.field(1).setDisplayLabel("Nome");
    t.loadData(payees());
    EXPECT_EQ(t.field(1).displayLabel(), "Nome");
}

TEST(MemTable, PersistentFieldsBindByNameAndRequireTheirColumns) {
    MemTable t;
    // Fields declared before loading fix the set and order of fields: VALOR is field 0 here
    // although it is the third column of the data.
    t.addPersistentField("VALOR", DataType::Float).setDisplayLabel("Valor");
    t.addPersistentField("CODIGO", DataType::Integer);
    t.loadData(payees());
    ASSERT_EQ(t.fieldCount(), 2u);
    EXPECT_EQ(t.field(0).displayLabel(), "Valor");
    EXPECT_DOUBLE_EQ(t.field(0).asFloat(), 10.0);
    EXPECT_EQ(t.findField("NOME"), nullptr); // columns without a field are not shown

    TableData other;
    other.addField({"CODIGO", DataType::Integer, 0, 0, {}});
    other.appendRow({1});
    // The new data has CODIGO but lacks VALOR, which a persistent field requires, so the load is
    // refused.
    EXPECT_THROW(t.loadData(std::move(other)), DataSetError);
    // The failed load left the previous rows in place.
    EXPECT_EQ(t.recordCount(), 5u);
    EXPECT_EQ(t.field(1).asInteger(), 7);
}

// One search and its outcome. The first option ignores case and the second accepts a key that is
// just the beginning of the text: "BRU" finds "bruno" with both set, but not with the second
// alone.
struct LocateCase {
    const char* field;
    Value key;
    LocateOptions options;
    bool found;
    std::int32_t code; // current row afterwards
};

class MemTableLocate : public ::testing::TestWithParam<LocateCase> {};

TEST_P(MemTableLocate, FindsTheFirstMatchingRowOrStays) {
    const auto c = GetParam();
    MemTable t;
    t.loadData(payees());
    // Starting on the last row, code 5, shows two things: a match must be found above the cursor,
    // and a failed search must leave the cursor here.
    t.setRecNo(5);
    EXPECT_EQ(t.locate(c.field, c.key, c.options), c.found);
    EXPECT_EQ(t.fieldByName("CODIGO").asInteger(), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemTableLocate,
    ::testing::Values(LocateCase{"NOME", "ANA", {}, true, 7}, LocateCase{"NOME", "AN", {}, false, 5},
                      LocateCase{"NOME", "AN", {false, true}, true, 7},
                      LocateCase{"NOME", "BRU", {false, true}, false, 5},
                      LocateCase{"NOME", "BRU", {true, true}, true, 3},
                      LocateCase{"NOME", "ângela", {true, false}, true, 12},
                      LocateCase{"CODIGO", "10000", {}, true, 10000}, LocateCase{"VALOR", -5.5, {}, true, 12},
                      LocateCase{"DATA", DateTime::fromDate(2024, 3, 5), {}, true, 7},
                      LocateCase{"VALOR", Value(), {}, true, 3}));

TEST(MemTable, LocateWithAKeyThatDoesNotFitTheFieldFails) {
    MemTable t;
    t.loadData(payees());
    // The text "10000" can be converted for an integer field, but "ABC" cannot, and that is an
    // error rather than a search without a match.
    EXPECT_THROW(t.locate("CODIGO", "ABC"), ConversionError);
}

TEST(MemTable, IndexesOrderRowsAndSurviveReloads) {
    MemTable t;
    t.loadData(payees());
    t.addIndex("IDX_NOME", "NOME");
    t.setIndexName("IDX_NOME");
    // Accented and lower-case names sort with their letters; equal names keep stored order.
    EXPECT_EQ(codesInOrder(t), (std::vector<std::int32_t>{7, 10000, 12, 3, 5}));
    t.loadData(payees());
    EXPECT_EQ(codesInOrder(t), (std::vector<std::int32_t>{7, 10000, 12, 3, 5}));

    t.addIndex("IDX_VALOR_DESC", "VALOR", {true, false});
    t.setIndexName("IDX_VALOR_DESC");
    // The values run 10, 2, 0, -5.5 and then NULL. The first option of the index is what makes it
    // descending.
    EXPECT_EQ(codesInOrder(t), (std::vector<std::int32_t>{7, 10000, 5, 12, 3})); // NULL last when descending

    t.setIndexFieldNames("DATA;CODIGO");
    // NULL sorts first when ascending, so code 3 leads. The two rows of 5 March tie on DATA and
    // are settled by CODIGO, 5 before 7.
    EXPECT_EQ(codesInOrder(t), (std::vector<std::int32_t>{3, 10000, 12, 5, 7}));
    // Ordering by field names replaces the named index, so the index name is cleared.
    EXPECT_TRUE(t.indexName().empty());

    EXPECT_THROW(t.setIndexFieldNames("NOPE"), DataSetError);
    EXPECT_EQ(t.indexFieldNames(), "DATA;CODIGO");
    EXPECT_THROW(t.addIndex("idx_nome", "CODIGO"), DataSetError); // names ignore case

    // Dropping the indexes and the field order brings back the stored order.
    t.clearIndexDefs();
    t.setIndexFieldNames("");
    EXPECT_EQ(codesInOrder(t), (std::vector<std::int32_t>{7, 12, 3, 10000, 5}));
}

TEST(MemTable, FilterNarrowsTheVisibleRowsOnTopOfTheOrder) {
    MemTable t;
    t.loadData(payees());
    t.setIndexFieldNames("CODIGO");
    t.setFilter("VALOR >= 0");
    EXPECT_EQ(t.recordCount(), 5u); // not yet filtered
    t.setFiltered(true);
    // Code 12 drops out with -5.5 and code 3 because NULL does not satisfy the comparison. The
    // remaining 0, 10 and 2 appear in code order.
    EXPECT_EQ(codesInOrder(t), (std::vector<std::int32_t>{5, 7, 10000}));
    // A row hidden by the filter cannot be located either.
    EXPECT_FALSE(t.locate("CODIGO", 12));
    // An expression that does not parse is refused before it replaces the old one, and the three
    // filtered rows stay visible.
    EXPECT_THROW(t.setFilter("VALOR >="), DataSetError);
    EXPECT_EQ(t.filter(), "VALOR >= 0");
    EXPECT_EQ(t.recordCount(), 3u);
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 5u);
}

// Counts the two kinds of notice separately, since a change of the data and a move of the cursor
// are reported by different calls.
class CountingObserver : public TableObserver {
public:
    void dataChanged() override { ++data; }
    void currentChanged() override { ++current; }
    int data = 0;
    int current = 0;
};

TEST(MemTable, DisabledControlsHearOneChangeWhenEnabledAgain) {
    MemTable t;
    CountingObserver o;
    t.addObserver(&o);
    t.loadData(payees());
    EXPECT_EQ(o.data, 1);
    o.data = o.current = 0;
    // While controls are disabled, neither the full walk nor the return to the first row is
    // reported. Enabling them again sends one data notice for it all.
    t.disableControls();
    for (t.first(); !t.eof(); t.next()) {
    }
    t.first();
    EXPECT_EQ(o.data + o.current, 0);
    t.enableControls();
    EXPECT_EQ(o.data, 1);
    t.next();
    EXPECT_EQ(o.current, 1);
    // The observer is taken off before the table closes, so the close does not raise its count.
    t.removeObserver(&o);
    t.close();
    EXPECT_EQ(o.data, 1);
}

} // namespace
} // namespace kestros
