#include "data/packet/PacketError.h"
#include "data/packet/ResultPacket.h"
#include "packet/ByteEdits.h"
#include "packet/SameTable.h"
#include "packet/SampleTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace kestros {
namespace {

using namespace std::string_literals;
using test::setByte;
using test::setU32;
using test::setU64;
using test::smallTable;

// smallTable() laid out by hand. The positions in the comments are the ones the
// broken variants below refer to.
const std::string kSmallPacket =
    "KSRP"s                        // 0: magic
    "\x01\x00"s                    // 4: version 1
    "\x00\x00"s                    // 6: flags
    "\x02\x00\x00\x00"s            // 8: 2 columns
    "\x03\x00\x00\x00\x00\x00\x00\x00"s // 12: 3 rows
    "\x04\x00NOME"s                // 20: name
    "\x01"s                        // 26: type String
    "\x0A\x00\x00\x00"s            // 27: size 10
    "\x00\x00"s                    // 31: scale
    "\x00\x00"s                    // 33: no origin
    "\x03\x00QTD"s                 // 35: name
    "\x09"s                        // 40: type Integer
    "\x00\x00\x00\x00"s            // 41: size
    "\x00\x00"s                    // 45: scale
    "\x00\x00"s                    // 47: no origin
    "\x01"s                        // 49: NOME has NULLs
    "\x02"s                        // 50: row 1 is NULL
    "\x00\x00\x00\x00\x03\x00\x00\x00\x03\x00\x00\x00\x06\x00\x00\x00"s // 51: offsets 0 3 3 6
    "AnaZ\xC3\xA9"s                // 67: text
    "\x01"s                        // 73: QTD has NULLs
    "\x02"s                        // 74: row 1 is NULL
    "\x07\x00\x00\x00\x00\x00\x00\x00\xFF\xFF\xFF\xFF"s; // 75: 7, NULL, -1; 87 bytes in all

// The layout is what other programs and older cache files rely on, so a change
// to it must be deliberate (and come with a new version), never a side effect.
TEST(PacketFormat, SmallTableHasTheDocumentedBytes) {
    ASSERT_EQ(kSmallPacket.size(), 87u);
    EXPECT_EQ(packet::encode(smallTable()), kSmallPacket);
    EXPECT_EQ(test::tableDifference(packet::decode(kSmallPacket), smallTable()), "");
}

TEST(PacketFormat, EveryTruncationIsAPacketError) {
    for (std::size_t n = 0; n < kSmallPacket.size(); ++n) {
        // A copy of exactly n bytes, so the sanitizers see any read past them.
        const std::string prefix = kSmallPacket.substr(0, n);
        try {
            packet::decode(prefix);
            ADD_FAILURE() << "a packet cut at " << n << " bytes was accepted";
        } catch (const PacketError& e) {
            EXPECT_LE(e.offset(), n);
        }
    }
}

struct BrokenCase {
    const char* name;
    std::function<void(std::string&)> damage;
    std::size_t offset;
    const char* detail; // a part of the message
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenPacket : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenPacket, IsRejectedAtTheOffendingByte) {
    std::string bytes = kSmallPacket;
    GetParam().damage(bytes);
    try {
        packet::decode(bytes);
        FAIL() << "accepted";
    } catch (const PacketError& e) {
        EXPECT_EQ(e.offset(), GetParam().offset) << e.what();
        EXPECT_NE(e.detail().find(GetParam().detail), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()),
                  "Pacote de dados inválido na posição " + std::to_string(GetParam().offset) + ": " + e.detail());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damage, BrokenPacket,
    ::testing::Values(
        BrokenCase{"WrongMagic", setByte(0, 'X'), 0, "assinatura"},
        BrokenCase{"UnknownVersion", setByte(4, 3), 4, "versão de pacote não suportada 3"},
        BrokenCase{"UnknownHeaderFlag", setByte(6, 1), 6, "indicadores"},
        BrokenCase{"ColumnCountBeyondTheBytes", setU32(8, 1000), 20, "truncado"},
        BrokenCase{"ColumnCountBeyondAnyResult", setU32(8, 0xFFFFFFFF), 8, "acima do que um resultado pode ter"},
        BrokenCase{"RowCountBeyondTheBytes", setU64(12, std::uint64_t{1} << 40), 50, "truncado"},
        BrokenCase{"RowCountOfAllOnes", setU64(12, ~std::uint64_t{0}), 50, "truncado"},
        BrokenCase{"NameBeyondTheBytes", setByte(20, '\xFF'), 22, "truncado"},
        BrokenCase{"DataTypeBeyondTheLast", setByte(26, static_cast<char>(static_cast<int>(kLastDataType) + 1)), 26,
                   "tipo de dado desconhecido 25"},
        BrokenCase{"UnknownSectionFlag", setByte(49, 3), 49, "indicadores de seção"},
        BrokenCase{"BitmapBitPastTheRows", setByte(50, 0x0A), 50, "além do número de linhas"},
        BrokenCase{"BitmapWithoutANull", setByte(50, 0), 50, "não marca nenhum NULL"},
        BrokenCase{"FirstOffsetNotZero", setByte(51, 1), 51, "primeira posição de texto"},
        BrokenCase{"OffsetsOutOfOrder", setU32(63, 2), 63, "posições de texto fora de ordem"},
        BrokenCase{"TextBeyondTheBytes", setU32(63, 200), 67, "truncado"},
        BrokenCase{"NullTextWithText", setU32(59, 4), 59, "é NULL mas tem texto"},
        BrokenCase{"NullValueWithBytes", setByte(80, 5), 79, "é NULL mas traz um valor"},
        BrokenCase{"TrailingGarbage", [](std::string& b) { b += "x"; }, 87, "depois da última coluna"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace kestros
