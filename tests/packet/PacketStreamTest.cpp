/*
 * Checks that a table sent as a stream of row blocks loads back unchanged, and that damaged or
 * unfinished streams are refused. streamOf() builds most of the input with the real writer, while
 * kSmallStream pins the bytes by hand and serves as the base for the broken variants.
 * StreamDecoder takes pieces through feed(), tells through ended() that the closing record has
 * arrived, and gives the table in finish(), which throws if the stream stopped early or closed
 * with a failure report. packet::decode takes the whole stream in one call.
 */
#include "data/packet/PacketError.h"
#include "data/packet/PacketStream.h"
#include "data/packet/ResultPacket.h"
#include "data/table/Errors.h"
#include "packet/ByteEdits.h"
#include "packet/SameTable.h"
#include "packet/SampleTables.h"
#include "packet/StreamOf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace kestros {
namespace {

using namespace std::string_literals;
using test::streamOf;

struct BlockCase {
    const char* name;
    // Rows in each block, in order; they must add up to the 19 rows of everyTypeWithNulls().
    std::vector<std::size_t> sizes;
};

class PacketStreamBlocks : public ::testing::TestWithParam<BlockCase> {};

// Blocks that end mid-byte of the NULL bitmap make the reader shift bits into
// place and rebase text offsets; every cut has to come back as the whole table.
TEST_P(PacketStreamBlocks, LoadsTheSameTableAsTheWholePacket) {
    const TableData whole = test::everyTypeWithNulls();
    // streamOf() writes the sum of the sizes as the final row count, so a list that adds up to
    // less would still make a valid stream, only of fewer rows.
    ASSERT_EQ(std::accumulate(GetParam().sizes.begin(), GetParam().sizes.end(), std::size_t{0}), whole.rowCount);
    const std::string stream = streamOf(whole, GetParam().sizes);
    const TableData decoded = packet::decode(stream);
    EXPECT_EQ(test::tableDifference(decoded, whole), "");
    EXPECT_EQ(packet::encode(decoded), packet::encode(whole));
}

// What matters is the bit at which each block starts in the joined bitmap. Sizes 3, 5, 7, 4 start
// at rows 0, 3, 8 and 15, which are bits 0, 3, 0 and 7 of their bytes, and the last block also
// crosses into the next byte. With 8, 8, 3 every block starts at bit 0.
INSTANTIATE_TEST_SUITE_P(Cuts, PacketStreamBlocks,
                         ::testing::Values(BlockCase{"OneBlock", {19}}, BlockCase{"RowByRow", std::vector<std::size_t>(19, 1)},
                                           BlockCase{"ByteAligned", {8, 8, 3}}, BlockCase{"Unaligned", {3, 5, 7, 4}},
                                           BlockCase{"OddThenLong", {1, 18}}),
                         [](const auto& c) { return std::string(c.param.name); });

// The bytes reach the reader in whatever pieces the network cuts them into.
TEST(PacketStream, LoadsTheSameTableWhereverThePiecesAreCut) {
    const TableData whole = test::everyTypeWithNulls();
    const std::string stream = streamOf(whole, {3, 5, 11});
    // Both ends are included, so an empty piece is also fed before the first byte and after the
    // last.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        packet::StreamDecoder d;
        d.feed(std::string_view(stream).substr(0, cut));
        EXPECT_EQ(d.ended(), cut == stream.size());
        d.feed(std::string_view(stream).substr(cut));
        ASSERT_EQ(test::tableDifference(d.finish(), whole), "") << "cut at " << cut;
    }
    packet::StreamDecoder byteByByte;
    // Each view points at the loop variable, which is gone on the next turn, so the decoder has to
    // copy whatever it keeps between calls.
    for (const char c : stream)
        byteByByte.feed(std::string_view(&c, 1));
    EXPECT_EQ(test::tableDifference(byteByByte.finish(), whole), "");
}

TEST(PacketStream, LoadsAResultWithoutRowsAndALargeText) {
    const TableData empty = test::everyType();
    EXPECT_EQ(test::tableDifference(packet::decode(streamOf(empty, {})), empty), "");
    const TableData large = test::largeText();
    // The second block counts its text from 0 again, so "fim" at 0 to 3 has to move to 3145728 to
    // 3145731, behind the 3 MiB text of the first block.
    EXPECT_EQ(test::tableDifference(packet::decode(streamOf(large, {1, 2})), large), "");
}

// A writer that fails half-way says why instead of giving a row count; the
// rows before it must not pass for the whole result.
TEST(PacketStream, AFailureReportEndsTheStreamAndIsNoTable) {
    const TableData whole = test::everyTypeWithNulls();
    std::string stream = streamOf(whole, {4, 15});
    // The end record has the same length for any count, 12 bytes, so streamEnd(0) serves to
    // measure the one being replaced.
    stream.resize(stream.size() - packet::streamEnd(0).size());
    stream += packet::streamFailure("<TITLE>QNV.Net</TITLE> divide by zero");

    packet::StreamDecoder d;
    d.feed(stream);
    // A failure report also counts as an end, so ended() alone does not mean there is a table;
    // failure() tells the two apart.
    EXPECT_TRUE(d.ended());
    ASSERT_TRUE(d.failure());
    EXPECT_EQ(*d.failure(), "<TITLE>QNV.Net</TITLE> divide by zero");
    EXPECT_THROW(d.finish(), PacketError);
    try {
        packet::decode(stream);
        FAIL() << "a failed stream decoded";
    } catch (const PacketError& e) {
        EXPECT_NE(e.detail().find("divide by zero"), std::string::npos) << e.detail();
    }
}

TEST(PacketStream, WriterRefusesAnEmptyBlock) {
    std::vector<packet::PacketPiece> pieces;
    // A block opens with its row count, and a count of zero is what opens the end record, so an
    // empty block would read as the end of the stream.
    EXPECT_THROW(packet::appendBlockPieces(test::everyType(), pieces), DataSetError);
}

// Two columns, one block of three rows, laid out by hand; the positions are
// the ones the broken variants below refer to.
const std::string kSmallStream =
    "KSRP"s                             // 0: magic
    "\x02\x00"s                         // 4: version 2
    "\x00\x00"s                         // 6: flags
    "\x02\x00\x00\x00"s                 // 8: 2 columns
    "\x1D\x00\x00\x00"s                 // 12: 29 bytes of descriptors
    "\x04\x00NOME\x01\x0A\x00\x00\x00\x00\x00\x00\x00"s // 16: NOME, String(10)
    "\x03\x00QTD\x09\x00\x00\x00\x00\x00\x00\x00\x00"s  // 31: QTD, Integer
    "\x03\x00\x00\x00"s                 // 45: a block of 3 rows
    "\x26\x00\x00\x00\x00\x00\x00\x00"s // 49: 38 bytes long
    "\x01\x02"s                         // 57: NOME, row 1 NULL
    "\x00\x00\x00\x00\x03\x00\x00\x00\x03\x00\x00\x00\x06\x00\x00\x00"s // 59: offsets 0 3 3 6
    "AnaZ\xC3\xA9"s                     // 75: text
    "\x01\x02"s                         // 81: QTD, row 1 NULL
    "\x07\x00\x00\x00\x00\x00\x00\x00\xFF\xFF\xFF\xFF"s // 83: 7, NULL, -1
    "\x00\x00\x00\x00"s                 // 95: end
    "\x03\x00\x00\x00\x00\x00\x00\x00"s; // 99: 3 rows; 107 bytes in all

TEST(PacketStream, SmallStreamHasTheDocumentedBytes) {
    ASSERT_EQ(kSmallStream.size(), 107u);
    EXPECT_EQ(streamOf(test::smallTable(), {3}), kSmallStream);
    EXPECT_EQ(test::tableDifference(packet::decode(kSmallStream), test::smallTable()), "");
}

TEST(PacketStream, EveryTruncationIsAPacketError) {
    for (std::size_t n = 0; n < kSmallStream.size(); ++n) {
        packet::StreamDecoder d;
        // Feeding a prefix must not throw, because more bytes could still follow; only finish()
        // can tell that they never came. At n = 95 the whole block is there and the missing end
        // record alone makes it fail.
        d.feed(kSmallStream.substr(0, n));
        EXPECT_THROW(d.finish(), PacketError) << n << " bytes";
    }
}

struct BrokenStream {
    const char* name;
    test::ByteEdit breakIt;
    // Where the reader notices the damage, which may lie after the edited byte. A block length of
    // 37 at 49 ends the block at 94, but the QTD values at 83 need 12 bytes, so 83 is reported.
    std::size_t offset;
    const char* detail;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenStream.
void PrintTo(const BrokenStream& c, std::ostream* os) { *os << c.name; }

class PacketStreamBroken : public ::testing::TestWithParam<BrokenStream> {};

TEST_P(PacketStreamBroken, IsRefusedAtTheOffendingByte) {
    std::string bytes = kSmallStream;
    GetParam().breakIt(bytes);
    try {
        packet::decode(bytes);
        FAIL() << "decoded";
    } catch (const PacketError& e) {
        EXPECT_EQ(e.offset(), GetParam().offset) << e.what();
        EXPECT_NE(e.detail().find(GetParam().detail), std::string::npos) << e.detail();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Variants, PacketStreamBroken,
    ::testing::Values(
        BrokenStream{"UnknownFlags", test::setByte(6, 1), 6, "indicadores de cabeçalho desconhecidos"},
        BrokenStream{"DescriptorsTooShortForColumns", test::setByte(12, 10), 12, "pequeno demais para 2 colunas"},
        BrokenStream{"DescriptorsLongerThanTheyTake",
                     [](std::string& s) {
                         // 30 instead of 29, with a zero byte added at 16 + 29 = 45 to match. The
                         // block after it stays whole, so the surplus byte is the only fault.
                         s[12] = 0x1E;
                         s.insert(45, 1, '\0');
                     },
                     45, "eles ocupam 29"},
        BrokenStream{"BlockLongerThanItsSections",
                     [](std::string& s) {
                         // 39 instead of 38, with the extra byte placed at 57 + 38 = 95, after the
                         // last section and before the end record.
                         s[49] = 0x27;
                         s.insert(95, 1, '\0');
                     },
                     95, "deixa 1 bytes"},
        BrokenStream{"BlockShorterThanItsSections", test::setByte(49, 0x25), 83, "truncado"},
        BrokenStream{"TextOffsetsOutOfOrder", test::setByte(63, 7), 67, "fora de ordem"},
        BrokenStream{"RowCountDisagrees", test::setByte(99, 4), 99, "termina com 4 linhas, os blocos dele têm 3"},
        BrokenStream{"BytesAfterTheEnd", [](std::string& s) { s += "x"; }, 107, "depois do último registro do fluxo"},
        BrokenStream{"NoBlockCanFollowAFailure",
                     [](std::string& s) {
                         // Keeps only the header and descriptors. The failure record then fills 45
                         // to 56, which puts the stray byte at 57.
                         s.resize(45);
                         s += packet::streamFailure("down") + "\x03"s;
                     },
                     57, "depois do último registro do fluxo"}),
    [](const auto& c) { return std::string(c.param.name); });

} // namespace
} // namespace kestros
