#include "data/packet/ResultPacket.h"
#include "data/table/Errors.h"
#include "packet/SameTable.h"

#include <gtest/gtest.h>

#include <functional>

namespace kestros {
namespace {

// One column of every type the table stores, fixed-width and textual alike.
TableData everyType() {
    TableData t;
    for (int i = 0; i <= static_cast<int>(kLastDataType); ++i) {
        const auto type = static_cast<DataType>(i);
        const std::int16_t scale = type == DataType::BCD ? -2 : type == DataType::FMTBcd ? -4 : 0;
        t.addField({"C_" + std::string(dataTypeName(type)), type, isTextual(type) ? 40 : 0, scale,
                    "\"LANCAMENTO\".\"" + std::string(dataTypeName(type)) + "\""});
    }
    return t;
}

Value sample(DataType type, int row) {
    switch (type) {
    case DataType::Boolean: return Value(row % 2 == 0);
    case DataType::SmallInt: return Value(-12 - row);
    case DataType::Word: return Value(65000 + row);
    case DataType::Integer:
    case DataType::AutoInc: return Value(2000000000 + row);
    case DataType::LargeInt: return Value(std::int64_t{-9000000000000000000} + row);
    case DataType::Float:
    case DataType::Currency: return Value(-1234.5625 * (row + 1));
    case DataType::BCD:
    case DataType::FMTBcd: return Value(12.25 + row);
    case DataType::Date: return Value(DateTime::fromDate(2024, 2, 29 - row));
    case DataType::Time: return Value(DateTime::fromTime(23, 59, 59 - row, 999));
    case DataType::DateTime:
    case DataType::TimeStamp: return Value(DateTime::fromParts(1899 + row, 12, 30, 13, 14, 15, 16));
    default: {
        static const char* kTexts[] = {"Ação São João", "", "naïve"};
        std::string s = kTexts[row % 3];
        s += std::string("\0x\0", 3); // blobs and texts keep embedded NUL bytes
        return Value(s);
    }
    }
}

// Rows of values mixed with NULLs, 19 of them so the bitmap ends mid-byte.
TableData everyTypeWithNulls() {
    TableData t = everyType();
    for (int row = 0; row < 19; ++row) {
        std::vector<Value> values;
        for (std::size_t c = 0; c < t.fields.size(); ++c)
            values.push_back((row + static_cast<int>(c)) % 4 == 0 || row == 7 ? Value() : sample(t.fields[c].type, row));
        t.appendRow(values);
    }
    return t;
}

TableData everyTypeWithoutNulls() {
    TableData t = everyType();
    for (int row = 0; row < 9; ++row) {
        std::vector<Value> values;
        for (const FieldDef& f : t.fields)
            values.push_back(sample(f.type, row));
        t.appendRow(values);
    }
    return t;
}

TableData largeText() {
    TableData t;
    t.addField({"HISTORICO", DataType::Memo, 0, 0, {}});
    t.addField({"VALOR", DataType::Float, 0, 0, {}});
    std::string big(3 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 131 % 251);
    t.appendRow({big, 1.0});
    t.appendRow({Value(), Value()});
    t.appendRow({"fim", 2.0});
    return t;
}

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
    nullWithText.columns[2].offsets().back() += 1; // the last row (18) is NULL in column 2
    ASSERT_TRUE(nullWithText.columns[2].isNull(18));
    EXPECT_THROW(packet::encode(nullWithText), DataSetError);
}

} // namespace
} // namespace kestros
