#include "data/packet/ResultPacket.h"
#include "data/table/Errors.h"
#include "packet/SameTable.h"
#include "packet/SampleTables.h"

#include <gtest/gtest.h>

#include <functional>

namespace kestros {
namespace {

using test::everyType;
using test::everyTypeWithNulls;
using test::everyTypeWithoutNulls;
using test::largeText;

TableData zeroColumns() {
    TableData t;
    t.rowCount = 5; // a count of rows with nothing in them still says how many there were
    return t;
}

struct RoundTripCase {
    const char* name;
    std::function<TableData()> make;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class PacketRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(PacketRoundTrip, DecodesToTheSameTableAndReencodesToTheSameBytes) {
    const TableData original = GetParam().make();
    const std::string bytes = packet::encode(original);
    const TableData decoded = packet::decode(bytes);
    EXPECT_EQ(test::tableDifference(original, decoded), "");
    for (std::size_t r = 0; r < original.rowCount && !original.columns.empty(); ++r)
        for (std::size_t c = 0; c < original.columns.size(); ++c)
            ASSERT_EQ(decoded.value(r, c), original.value(r, c)) << "row " << r << ", column " << c;
    EXPECT_EQ(packet::encode(decoded), bytes);
}

// The point of the column-wise layout is a loaded table no bigger than its
// bytes: every vector is allocated once at its final size.
TEST_P(PacketRoundTrip, DecodedColumnsHoldNoSpareCapacity) {
    const TableData decoded = packet::decode(packet::encode(GetParam().make()));
    EXPECT_EQ(decoded.fields.capacity(), decoded.fields.size());
    EXPECT_EQ(decoded.columns.capacity(), decoded.columns.size());
    for (const ColumnData& c : decoded.columns) {
        EXPECT_EQ(c.nullBits().capacity(), c.nullBits().size());
        EXPECT_EQ(c.fixedBytes().capacity(), c.fixedBytes().size());
        EXPECT_EQ(c.offsets().capacity(), c.offsets().size());
        EXPECT_EQ(c.chars().capacity(), c.chars().size());
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, PacketRoundTrip,
                         ::testing::Values(RoundTripCase{"EveryTypeWithNulls", everyTypeWithNulls},
                                           RoundTripCase{"EveryTypeWithoutNulls", everyTypeWithoutNulls},
                                           RoundTripCase{"EmptyTable", everyType},
                                           RoundTripCase{"ZeroColumns", zeroColumns},
                                           RoundTripCase{"LargeText", largeText}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A caller that filled the columns by hand can leave them out of step; that has
// to fail when writing, not later when a cache file will not load.
TEST(PacketEncode, RefusesAColumnOutOfStepWithTheTable) {
    TableData t = everyTypeWithNulls();
    t.rowCount += 1;
    EXPECT_THROW(packet::encode(t), DataSetError);

    TableData mismatched = everyTypeWithNulls();
    mismatched.fields[3].type = DataType::Integer;
    EXPECT_THROW(packet::encode(mismatched), DataSetError);

    TableData nullWithText = everyTypeWithNulls();
    nullWithText.columns[2].chars().push_back('x');
    ColumnData::Offsets& positions = nullWithText.columns[2].offsets();
    const std::uint32_t end = positions.back();
    positions.truncate(positions.size() - 1);
    positions.push_back(end + 1); // the last row (18) is NULL in column 2
    ASSERT_TRUE(nullWithText.columns[2].isNull(18));
    EXPECT_THROW(packet::encode(nullWithText), DataSetError);
}

} // namespace
} // namespace kestros
