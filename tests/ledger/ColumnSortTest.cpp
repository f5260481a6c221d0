/*
 * Checks how the ledger grid sorts by a column, first through sortByField and then through the
 * table's own indexes. The ColumnSort tests look at the index that a sort leaves behind, its name,
 * the cursor and the message shown on failure. The ColumnSortOrder tests fill a table with random
 * rows, work out the expected order with std::stable_sort over row numbers and a plain comparison,
 * and compare it position by position with the order of the index. The generators have fixed
 * seeds, so a failure comes back on the next run with the same rows.
 */
#include "LedgerRows.h"
#include "support/MessageRecorder.h"

#include "data/table/Errors.h"
#include "data/dataset/MemTable.h"
#include "data/table/TextCollation.h"
#include "ledger/ColumnSort.h"
#include "ledger/widgets/GridSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kestros {
namespace {

// Walks the table in the order of its current index. It leaves the cursor at the end, so a test
// that cares about the current row must check it before calling this.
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
        // An index is already in use before each test, so the sort has one to replace and not just
        // one to add.
        table.addIndex("OLD", "VALOR", {});
        table.setIndexName("OLD");
    }

    MemTable table;
};

TEST_F(ColumnSort, ReordersByOneNewIndexAndGoesToTheFirstRow) {
    // Starts away from the first row, so that recNo 1 below is the work of the sort.
    table.last();
    sortByField(table, "HISTORICO");
    // The index OLD is gone: a sort replaces the indexes and does not pile them up.
    ASSERT_EQ(table.indexDefs().size(), 1u);
    EXPECT_EQ(table.indexDefs()[0].name, "IDX_HISTORICO");
    EXPECT_EQ(table.indexDefs()[0].fields, "HISTORICO");
    EXPECT_FALSE(table.indexDefs()[0].options.descending);
    EXPECT_FALSE(table.indexDefs()[0].options.caseInsensitive);
    EXPECT_EQ(table.indexName(), "IDX_HISTORICO");
    EXPECT_EQ(table.recNo(), 1);
    // Ascending, letter case counting (lower case first), accents after their letter.
    EXPECT_EQ(histories(table), (std::vector<std::string>{"abono", "ABONO", "ágio", "JOAO", "ZECA"}));

    sortByField(table, "HISTORICO"); // asked the same way again, it sorts the same way
    EXPECT_EQ(histories(table), (std::vector<std::string>{"abono", "ABONO", "ágio", "JOAO", "ZECA"}));
    ASSERT_EQ(table.indexDefs().size(), 1u);

    // Descending, under the same name: the grid asks for it on a second click.
    table.last();
    // The name stays the same while the direction changes, so the old definition has to be
    // replaced; keeping it because the name matches would leave the rows ascending.
    sortByField(table, "HISTORICO", true);
    ASSERT_EQ(table.indexDefs().size(), 1u);
    EXPECT_EQ(table.indexName(), "IDX_HISTORICO");
    EXPECT_TRUE(table.indexDefs()[0].options.descending);
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_EQ(histories(table), (std::vector<std::string>{"ZECA", "JOAO", "ágio", "ABONO", "abono"}));
}

TEST(ColumnSortFields, TheRunningBalanceSortsByTheMomentItRunsIn) {
    // The running balance depends on the order of the entries, so its column sorts by date, time
    // and CODDH. The index is still named after the column itself.
    EXPECT_EQ(sortIndexFields("SALDO"), "DATA;HORA;CODDH");
    EXPECT_EQ(sortIndexFields("VALOR"), "VALOR");
    EXPECT_EQ(sortIndexName("SALDO"), "IDX_SALDO");
}

TEST_F(ColumnSort, NamesTheIndexAfterTheFirst26CharactersOfTheField) {
    EXPECT_EQ(sortIndexName("VALOR"), "IDX_VALOR");
    // The letters A to Z make up the 26, so the digits are cut; with the prefix the name has 30
    // characters.
    EXPECT_EQ(sortIndexName("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"), "IDX_ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Characters are counted and not bytes. Á takes two bytes in UTF-8, so a cut after 26 bytes
    // would lose the Z.
    EXPECT_EQ(sortIndexName("ÁBCDEFGHIJKLMNOPQRSTUVWXYZÇ"), "IDX_ÁBCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST_F(ColumnSort, AFailureIsShownWithItsOwnMessage) {
    test::MessageRecorder messages;
    EXPECT_TRUE(sortByFieldOrTell(table, "VALOR"));
    EXPECT_TRUE(messages.shown.empty());

    // No such field: the failure comes back as false and as one message that carries the reason,
    // and no exception reaches the caller.
    EXPECT_FALSE(sortByFieldOrTell(table, "NOPE"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Information);
    EXPECT_EQ(messages.shown[0].text, "Não é possível ordenar por essa coluna: Campo 'NOPE' não encontrado");
    // The views must follow the table again after a sort that failed.
    EXPECT_FALSE(table.controlsDisabled());
}

TEST_F(ColumnSort, AnEmptyTableSortsAndAClosedOneFails) {
    table.loadData(test::ledgerRows({}));
    EXPECT_NO_THROW(sortByField(table, "VALOR"));
    EXPECT_EQ(table.recordCount(), 0u);

    // Nothing was ever loaded, which is not the same as a table with no rows: this one is not
    // open.
    MemTable closed;
    EXPECT_THROW(sortByField(closed, "VALOR"), DataSetError);
}


// The table sorts texts by weights made once per sort; whatever the texts,
// the order must be the one compareText gives, equal texts in stored order.
TEST(ColumnSortOrder, AgreesWithTheCollationForAnyTexts) {
    // Besides letters in both cases and with accents there are a zero byte, a lone lead byte and a
    // lone continuation byte, which are not valid UTF-8 by themselves, and characters outside
    // Latin. Pieces are joined at random, so a lead byte can also meet a continuation byte and
    // form a character.
    const std::vector<std::string> pieces = {
        "a", "A", "b", "B", "z", "Z", "á", "Á", "ã", "Ã", "ç", "Ç", "é", "É", " ", "0", "9", "-",
        std::string(1, '\0'), "\xC3", "\x80", "Ω", "\xF0\x9F\x98\x80", "COMISSÃO VENDA ", "comissão venda "};
    std::mt19937 rng(7);
    TableData t;
    t.addField({"TEXTO", DataType::String, 200, 0, {}});
    t.addField({"N", DataType::Integer, 0, 0, {}});
    std::vector<std::optional<std::string>> texts;
    for (int row = 0; row < 3000; ++row) {
        std::optional<std::string> text;
        // About one text in forty is NULL. Zero parts give an empty text, which is a value and
        // must sort after the NULLs.
        if (rng() % 40 != 0) {
            text.emplace();
            const int parts = static_cast<int>(rng() % 12);
            for (int p = 0; p < parts; ++p)
                *text += pieces[rng() % pieces.size()];
        }
        // Kept under the same number as the stored row, so the expected order can be worked out
        // without asking the table for its texts.
        texts.push_back(text);
        // Just three different numbers, so the second key has ties of its own, which must fall
        // back to stored order.
        t.appendRow({text ? Value(*text) : Value(), static_cast<int>(rng() % 3)});
    }
    MemTable table;
    table.loadData(std::move(t));

    for (const bool descending : {false, true})
        for (const bool caseInsensitive : {false, true})
            for (const bool twoKeys : {false, true}) {
                std::vector<std::size_t> expected(texts.size());
                std::iota(expected.begin(), expected.end(), std::size_t{0});
                // Sorts row numbers that start out ascending. A stable sort leaves equal rows as
                // they were, so ties keep stored order in both directions; reversing an ascending
                // result would turn them round.
                std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
                    const auto& x = texts[a];
                    const auto& y = texts[b];
                    // A NULL counts as 0 and a text as 1, so NULL against text gives -1 and comes
                    // first, and two NULLs are equal.
                    int r = x && y ? compareText(*x, *y, caseInsensitive) : (x ? 1 : 0) - (y ? 1 : 0);
                    if (r == 0 && twoKeys)
                        r = table.data().value(a, 1).asInteger() - table.data().value(b, 1).asInteger();
                    // The direction applies to the combined result, so descending turns the second
                    // key round as well.
                    return r != 0 && (descending ? r > 0 : r < 0);
                });
                table.clearIndexDefs();
                table.addIndex("ORDER", twoKeys ? "TEXTO;N" : "TEXTO", IndexOptions{descending, caseInsensitive});
                table.setIndexName("ORDER");
                // dataRowAt gives the stored row at a sorted position. The first difference ends
                // the test, which keeps the output short.
                for (std::size_t pos = 0; pos < expected.size(); ++pos)
                    ASSERT_EQ(table.dataRowAt(pos), expected[pos])
                        << "position " << pos << (descending ? " descending" : "")
                        << (caseInsensitive ? " ignoring case" : "") << (twoKeys ? " two keys" : "");
            }
}

// Numbers, dates and times sort as key and row pairs; the order must be the
// values' own, NULLs first (last when descending), ties in stored order and
// handed to the next key.
TEST(ColumnSortOrder, AgreesWithTheValuesForEveryKindOfNumberAndDate) {
    const std::vector<DataType> kinds = {DataType::Boolean, DataType::SmallInt, DataType::Word,  DataType::Integer,
                                         DataType::Date,    DataType::Time,     DataType::LargeInt, DataType::BCD,
                                         DataType::Float,   DataType::TimeStamp};
    std::mt19937 rng(11);
    TableData t;
    // One column for each kind, named C0, C1 and so on by its place in kinds; the text column
    // follows them as the second key.
    for (std::size_t k = 0; k < kinds.size(); ++k)
        t.addField({"C" + std::to_string(k), kinds[k], 0, kinds[k] == DataType::BCD ? std::int16_t{-2} : std::int16_t{0}, {}});
    t.addField({"TEXTO", DataType::String, 10, 0, {}});
    const auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Seven values from -3 to 3 over 2000 rows.
    const auto small = [&] { return below(7) - 3; }; // many ties, negatives
    for (int row = 0; row < 2000; ++row) {
        std::vector<Value> values;
        for (const DataType kind : kinds) {
            // About one value in nine is NULL, in each column independently.
            if (rng() % 9 == 0) {
                values.emplace_back();
                continue;
            }
            switch (kind) {
            case DataType::Boolean:
                values.emplace_back(rng() % 2 == 0);
                break;
            case DataType::Word:
            case DataType::Time:
                // Words start at 0, as the type has no negatives. The times take 24 hours by three
                // minutes, 72 different ones.
                values.emplace_back(kind == DataType::Time ? Value(DateTime::fromTime(below(24), below(3), 0))
                                                           : Value(below(5)));
                break;
            case DataType::Date:
                // Years run from 1996 to 2002, always on the first of a month, so there are at
                // most 84 dates and many ties.
                values.emplace_back(DateTime::fromDate(1999 + small(), 1 + below(12), 1));
                break;
            case DataType::TimeStamp:
                values.emplace_back(DateTime::fromParts(1999 + small(), 1, 1, below(3), 0, 0));
                break;
            case DataType::Float:
                values.emplace_back(rng() % 5 == 0 ? -0.0 : small() * 0.5); // -0 and 0 are equal
                break;
            case DataType::BCD:
                values.emplace_back(small() * 0.25);
                break;
            default:
                // The large integers are multiples of 2 to the 40th, so a key cut down to 32 bits
                // would make them all equal. The others stay within -3000 and 3000, which fits a
                // SmallInt.
                values.emplace_back(small() * (kind == DataType::LargeInt ? (std::int64_t{1} << 40) : 1000));
                break;
            }
        }
        // Never NULL, so the comparison of the second key can read the texts without checking.
        values.emplace_back(std::string(1, static_cast<char>('a' + rng() % 3)));
        t.appendRow(values);
    }
    MemTable table;
    table.loadData(std::move(t));
    // The reference order for one column: below zero when row a comes first. It reads both values
    // through the table's data, which stays in stored order whatever index is set.
    const auto compare = [&](std::size_t column, std::size_t a, std::size_t b) {
        const Value x = table.data().value(a, column), y = table.data().value(b, column);
        if (x.isNull() || y.isNull())
            return (x.isNull() ? 0 : 1) - (y.isNull() ? 0 : 1);
        // Uses only the less-than operator, so -0.0 and 0.0 come out equal and pass to the next
        // key.
        const auto three = [](auto p, auto q) { return p < q ? -1 : (q < p ? 1 : 0); };
        const DataType kind = table.data().fields[column].type;
        if (isTemporal(kind))
            return three(x.asDateTime(), y.asDateTime());
        if (isFloating(kind) || kind == DataType::BCD)
            return three(x.asDouble(), y.asDouble());
        // Booleans and the integer kinds are compared here as 64-bit integers, wide enough for the
        // large ones.
        return three(x.asInt64(), y.asInt64());
    };
    const std::size_t textColumn = kinds.size();
    for (std::size_t column = 0; column < kinds.size(); ++column)
        for (const bool descending : {false, true})
            for (const bool twoKeys : {false, true}) {
                std::vector<std::size_t> expected(table.data().rowCount);
                std::iota(expected.begin(), expected.end(), std::size_t{0});
                std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
                    int r = compare(column, a, b);
                    // With few different values in a column the first key ties often, so the text
                    // decides many places and stored order settles what is left.
                    if (r == 0 && twoKeys)
                        r = compareText(table.data().columns[textColumn].textAt(a),
                                        table.data().columns[textColumn].textAt(b), false);
                    return r != 0 && (descending ? r > 0 : r < 0);
                });
                const std::string name = table.data().fields[column].name;
                table.clearIndexDefs();
                table.addIndex("ORDER", twoKeys ? name + ";TEXTO" : name, IndexOptions{descending, false});
                table.setIndexName("ORDER");
                for (std::size_t pos = 0; pos < expected.size(); ++pos)
                    ASSERT_EQ(table.dataRowAt(pos), expected[pos])
                        << name << " position " << pos << (descending ? " descending" : "") << (twoKeys ? " two keys" : "");
            }
}

// Enough rows that the weights and the stretches are sorted on several
// threads; with a long prefix shared by every row, one stretch holds them all
// past the first sixteen bytes, and is loaded and split on several threads.
TEST(ColumnSortOrder, AgreesWithTheCollationWhenSortedOnSeveralThreads) {
    // Words that differ by case or accent alone, so many pairs are decided late in the comparison.
    // The empty one leaves two spaces in a row or one at the front.
    const std::vector<std::string> words = {"COMISSÃO", "comissao", "CORREÇÃO", "Ágio", "agio", "PAGAMENTO", "", "Zé"};
    for (const std::string prefix : {"", "PAGAMENTO DE COMISSÃO "}) {
        std::mt19937 rng(3);
        TableData t;
        t.addField({"TEXTO", DataType::String, 60, 0, {}});
        std::vector<std::optional<std::string>> texts;
        for (int row = 0; row < 150'000; ++row) {
            std::optional<std::string> text;
            // The words and numbers allow 8 * 8 * 5000 = 320,000 texts, so among 150,000 rows some
            // repeat and stored order still matters. About one row in fifty is NULL.
            if (rng() % 50 != 0)
                text = prefix + words[rng() % words.size()] + " " + words[rng() % words.size()] + " " +
                       std::to_string(rng() % 5000);
            texts.push_back(text);
            t.appendRow({text ? Value(*text) : Value()});
        }
        MemTable table;
        table.loadData(std::move(t));
        for (const bool descending : {false, true}) {
            std::vector<std::size_t> expected(texts.size());
            std::iota(expected.begin(), expected.end(), std::size_t{0});
            std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
                const auto& x = texts[a];
                const auto& y = texts[b];
                // The same rule as in the smaller test: NULLs first, the collation between two
                // texts, and ties left to the stable sort.
                const int r = x && y ? compareText(*x, *y, false) : (x ? 1 : 0) - (y ? 1 : 0);
                return r != 0 && (descending ? r > 0 : r < 0);
            });
            table.clearIndexDefs();
            table.addIndex("ORDER", "TEXTO", IndexOptions{descending, false});
            table.setIndexName("ORDER");
            for (std::size_t pos = 0; pos < expected.size(); ++pos)
                ASSERT_EQ(table.dataRowAt(pos), expected[pos])
                    << "prefix \"" << prefix << "\", position " << pos << (descending ? " descending" : "");
        }
    }
}

} // namespace
} // namespace kestros
