/*
 * Loads small in-memory ledgers into a MemTable, runs the quick search on one field and checks
 * which record the cursor ends on. The fixed cases start from a five-row table and expect the
 * cursor to stay where it was when nothing matches. The randomised test takes the table's own
 * partial-key locate as the reference and compares both under several sort orders and a filter. A
 * QuickSearchMemory passed from one keystroke to the next may save work, so the tests also change
 * rows and order beneath it and check that the landing stays right.
 */
#include "LedgerRows.h"

#include "data/dataset/MemTable.h"
#include "ledger/QuickSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace kestros {
namespace {

// Five rows whose texts share prefixes on purpose: JOSE and JOAO part at the third letter, JOAO
// and JOAQUIM at the fourth, and joana differs from both in case. Record numbers in the tests
// count from 1 in this stored order.
class QuickSearch : public ::testing::Test {
protected:
    void SetUp() override {
        table.loadData(test::ledgerRows({{10, "ABONO", 1, DateTime::fromDate(2024, 3, 1)},
                                         {12, "JOSE", 2, DateTime::fromDate(2024, 3, 2)},
                                         {12, "JOAO", 3, DateTime::fromDate(2024, 3, 3)},
                                         {30, "joana", 12.5, DateTime::fromDate(2024, 3, 4)},
                                         {40, "JOAQUIM", 5, DateTime::fromDate(2024, 3, 5)}}));
        // Every test starts on ABONO, which no search text beginning with J matches, so a cursor
        // still on 1 means the search did not move.
        table.setRecNo(1);
    }

    // The pointer refers to a field owned by the table, so it must not outlive it.
    const Field* field(const char* name) const { return &table.fieldByName(name); }

    MemTable table;
};

struct SearchCase {
    const char* field;
    const char* text;
    int recNo; // where the cursor ends, starting from row 1
};

// Text fields match by prefix, the others by equality. "JOA" passes over JOSE in row 2 and lands
// on JOAO in row 3, while "1" on the code field finds neither 10 nor 12 and leaves the cursor on
// row 1.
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
        // Without this reset a failed search would stay on the previous case's row and not on row
        // 1.
        table.setRecNo(1);
        quickSearch(table, c.text, field(c.field));
        EXPECT_EQ(table.recNo(), c.recNo) << c.field << " " << c.text;
    }
}

TEST_F(QuickSearch, FollowsTheCurrentOrder) {
    // Descending by code, the row with code 40 comes first, so "JO" meets JOAQUIM before JOSE,
    // which is the first match in stored order.
    table.addIndex("BY_CODE_DESC", "CODIGO_FAVORECIDO", IndexOptions{.descending = true});
    table.setIndexName("BY_CODE_DESC");
    quickSearch(table, "JO", field("HISTORICO"));
    EXPECT_EQ(table.fieldByName("HISTORICO").asString(), "JOAQUIM");
}

// A missing field, a closed table and an empty one must each be passed over without an exception,
// since a keystroke can arrive in any of these states.
TEST_F(QuickSearch, IgnoresWhatItCannotDo) {
    EXPECT_NO_THROW(quickSearch(table, "JO", nullptr));
    EXPECT_EQ(table.recNo(), 1);
    MemTable closed;
    // The closed table has no fields of its own here, so the field comes from the open one.
    EXPECT_NO_THROW(quickSearch(closed, "JO", field("HISTORICO")));
    MemTable empty;
    empty.loadData(test::ledgerRows({}));
    EXPECT_NO_THROW(quickSearch(empty, "JO", &empty.fieldByName("HISTORICO")));
    // An empty table has no current record, which shows as record number 0.
    EXPECT_EQ(empty.recNo(), 0);
}


// Whatever the order, the search lands where the table's own locate would:
// in stored order, sorted by the searched field (where it looks only at the
// stretch of rows that can match), sorted by another field, descending,
// filtered.
TEST(QuickSearchOrders, LandWhereLocateWould) {
    // The pieces mix case, accents, digits, blanks and a Greek letter, so that rows share long
    // prefixes and characters of one and two bytes meet in the sort order.
    const std::vector<std::string> pieces = {"JO", "jo", "JÓ", "A", "Ã", "ã", "ÇA", "NF ", "1", "Z", " ", "Ω",
                                             "COMISSÃO VENDA ", "comissão venda "};
    // The fixed seed gives the same rows and keys on each run, so a failure can be repeated.
    std::mt19937 rng(11);
    std::vector<test::LedgerRowSpec> rows;
    std::vector<std::string> texts;
    for (int i = 0; i < 1500; ++i) {
        std::string text;
        // Zero to five pieces, so some texts are empty strings, which are not the same as the
        // NULLs put in below.
        const int parts = static_cast<int>(rng() % 6);
        for (int p = 0; p < parts; ++p)
            text += pieces[rng() % pieces.size()];
        texts.push_back(text);
        rows.push_back({static_cast<int>(rng() % 50), "", static_cast<double>(rng() % 100), DateTime{}});
    }
    TableData data = test::ledgerRows({});
    // Every 37th row, starting with the first, gets NULL in place of its text, so the sorted
    // orders also have to place rows without a value.
    for (std::size_t i = 0; i < rows.size(); ++i)
        data.appendRow({rows[i].codigo, i % 37 == 0 ? Value() : Value(texts[i]), rows[i].valor, DateTime{}});
    MemTable table;
    table.loadData(std::move(data));
    const Field* historico = &table.fieldByName("HISTORICO");

    std::vector<std::string> keys = {"X", "JOZ", "ÇÃ", "Ω", "z", "COMISSÃO VENDA Ã"};
    for (std::size_t i = 0; i < 60; ++i) {
        const std::string& t = texts[rng() % texts.size()];
        // The cut is a byte count from 1 to the length of the text. In "JÓ", three bytes long, a
        // cut of 2 would split the accented letter, so the loop moves it on to 3.
        std::size_t cut = 1 + rng() % std::max<std::size_t>(t.size(), 1);
        while (cut < t.size() && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80)
            ++cut; // whole characters, as typed
        if (!t.empty())
            keys.push_back(t.substr(0, cut));
    }

    const std::function<void()> orders[] = {
        [&] { table.setIndexFieldNames(""); },
        [&] { table.setIndexFieldNames("HISTORICO"); },
        [&] {
            table.clearIndexDefs();
            table.addIndex("CI", "HISTORICO", IndexOptions{.caseInsensitive = true});
            table.setIndexName("CI");
        },
        [&] {
            table.clearIndexDefs();
            table.addIndex("DESC", "HISTORICO", IndexOptions{.descending = true});
            table.setIndexName("DESC");
        },
        [&] { table.setIndexFieldNames("VALOR"); },
        [&] {
            table.setIndexFieldNames("HISTORICO");
            table.setFilter("VALOR > 40");
            table.setFiltered(true);
        },
    };
    // A window's memory of its keystrokes, kept across keys and orders, must
    // never change where a keystroke lands.
    QuickSearchMemory memory;
    int order = 0;
    // The orders run in sequence on one table, and the filter comes last because it is not
    // switched off again.
    for (const auto& setOrder : orders) {
        setOrder();
        for (const std::string& key : keys) {
            table.setRecNo(3);
            const bool found = table.locate("HISTORICO", Value(key), LocateOptions{.partialKey = true});
            const int expected = found ? table.recNo() : 3;
            // The locate above has moved the cursor, so it goes back to row 3; otherwise a search
            // that did nothing would seem to have found the row.
            table.setRecNo(3);
            quickSearch(table, key, historico);
            ASSERT_EQ(table.recNo(), expected) << "order " << order << ", key '" << key << "'";

            for (std::size_t n = 1; n <= key.size(); ++n) { // typed letter by letter
                // A prefix that ends inside a character is skipped: "ÇÃ" is four bytes long and is
                // typed as 2 and then 4 bytes.
                if (n < key.size() && (static_cast<unsigned char>(key[n]) & 0xC0) == 0x80)
                    continue;
                const std::string typed = key.substr(0, n);
                // Each letter starts from where the previous one landed, as in real typing, so a
                // letter without a match must leave the cursor on that row.
                const int before = table.recNo();
                const int landing =
                    table.locate("HISTORICO", Value(typed), LocateOptions{.partialKey = true}) ? table.recNo() : before;
                table.setRecNo(before);
                quickSearchKey(table, Value(typed), historico, &memory);
                ASSERT_EQ(table.recNo(), landing) << "order " << order << ", typed '" << typed << "'";
            }
        }
        ++order;
    }
}

// What the memory learnt holds for the rows it learnt it on: new rows, a new
// order or another field are searched afresh.
TEST_F(QuickSearch, AMemoryForgetsWhatItLearntOnOtherRows) {
    QuickSearchMemory memory;
    const WorkstationFormat format;
    quickSearchText(table, "JOAQ", field("HISTORICO"), format, &memory);
    EXPECT_EQ(table.recNo(), 5);
    quickSearchText(table, "JOAQX", field("HISTORICO"), format, &memory); // nowhere
    EXPECT_EQ(table.recNo(), 5);
    table.setRecNo(1);
    // This text extends one that was just found nowhere, so no row can match it while the rows
    // stay the same.
    quickSearchText(table, "JOAQXY", field("HISTORICO"), format, &memory); // nowhere either, without a look
    EXPECT_EQ(table.recNo(), 1);

    // Row 2 now begins with the prefix that failed before. A memory that still held that failure
    // would leave the cursor on row 1.
    table.loadData(test::ledgerRows({{10, "ABONO", 1, DateTime::fromDate(2024, 3, 1)},
                                     {12, "JOAQXYZ", 2, DateTime::fromDate(2024, 3, 2)}}));
    quickSearchText(table, "JOAQXYZ", field("HISTORICO"), format, &memory);
    EXPECT_EQ(table.recNo(), 2);

    table.setIndexFieldNames("VALOR");
    // Starting on the second row makes the move to ABONO visible.
    table.setRecNo(2);
    quickSearchText(table, "AB", field("HISTORICO"), format, &memory);
    EXPECT_EQ(table.recNo(), 1);
    table.setIndexFieldNames("CODIGO_FAVORECIDO");
    quickSearchText(table, "JOAQ", field("HISTORICO"), format, &memory);
    EXPECT_EQ(table.recNo(), 2);
    // The reported size covers more than the object itself, so what the memory has gathered is
    // counted too.
    EXPECT_GT(memory.memoryBytes(), sizeof(memory));
}

} // namespace
} // namespace kestros
