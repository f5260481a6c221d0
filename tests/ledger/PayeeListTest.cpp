#include "data/table/Errors.h"
#include "data/dataset/MemTable.h"
#include "ledger/PayeeList.h"

#include <gtest/gtest.h>

#include <string>

namespace kestros {
namespace {

// The payee snapshot's shape: active payees by name.
TableData payees(const std::vector<std::pair<int, const char*>>& rows) {
    TableData t;
    t.addField({"CODIGO", DataType::Integer, 0, 0, {}});
    t.addField({"NOME", DataType::String, 60, 0, {}});
    t.addField({"ATIVO", DataType::String, 3, 0, {}});
    for (const auto& [code, name] : rows)
        t.appendRow({code, name, "SIM"});
    return t;
}

TEST(PayeeList, KeepsEveryDigitOfTheCodeAndPadsShortOnes) {
    MemTable t;
    t.loadData(payees({{7, "ANA"}, {1234, "BRUNO"}, {12345, "CÉLIA"}, {1000, "DIEGO"}, {10001, "EVA - FILHA"}}));
    const std::vector<std::string> expected = {"TODOS",         "0007 - ANA",   "1234 - BRUNO",
                                               "12345 - CÉLIA", "1000 - DIEGO", "10001 - EVA - FILHA"};
    EXPECT_EQ(payeeListWithTodos(t), expected);
    EXPECT_TRUE(t.eof());

    // Each entry leads back to its own payee: 10001 is not taken for 1000.
    for (std::size_t i = 1; i < expected.size(); ++i) {
        t.setRecNo(static_cast<int>(i));
        EXPECT_EQ(std::stoi(payeeCodeOf(expected[i])), t.fieldByName("CODIGO").asInteger()) << expected[i];
    }
}

TEST(PayeeList, StartsAtTheCurrentRecord) {
    MemTable t;
    t.loadData(payees({{1, "A"}, {2, "B"}, {3, "C"}}));
    t.next();
    EXPECT_EQ(payeeListEntries(t), (std::vector<std::string>{"0002 - B", "0003 - C"}));
}

TEST(PayeeList, AnEmptySnapshotLeavesOnlyTodosAndAMissingOneFails) {
    MemTable empty;
    empty.loadData(payees({}));
    EXPECT_EQ(payeeListWithTodos(empty), std::vector<std::string>{"TODOS"});

    MemTable missing; // what the snapshot loader hands out when the file is not there
    try {
        payeeListWithTodos(missing);
        FAIL() << "a closed table was read";
    } catch (const DataSetError& e) {
        EXPECT_STREQ(e.what(), "Cannot perform this operation on a closed dataset");
    }
}

// Only digits are padded: zeros in front of anything else would make an empty
// code payee 0 and "-5" a code that is no number at all.
TEST(PayeeList, PadsOnlyCodesMadeOfDigits) {
    EXPECT_EQ(payeeEntry("7", "ANA"), "0007 - ANA");
    EXPECT_EQ(payeeEntry("-5", "ANA"), "-5 - ANA");
    EXPECT_EQ(payeeEntry("", "ANA"), " - ANA");
    EXPECT_EQ(payeeEntry("1 ", "ANA"), "1  - ANA");
    EXPECT_EQ(payeeCodeOf(payeeEntry("-5", "ANA")), "-5");
}

TEST(PayeeList, TheCodeIsTheTextBeforeTheFirstSeparator) {
    EXPECT_EQ(payeeCodeOf("0007 - ANA"), "0007");
    EXPECT_EQ(payeeCodeOf("12345 - JOSÉ - MOTORISTA"), "12345");
    EXPECT_EQ(payeeCodeOf("TODOS"), "TODOS");
    EXPECT_EQ(payeeCodeOf(""), "");
}

} // namespace
} // namespace kestros
