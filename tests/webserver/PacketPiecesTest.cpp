/*
 * Checks that a result packet keeps its exact bytes when it is cut into pieces, compressed while
 * rows arrive, or inflated in parts. The reference throughout is packet::encode of the same table.
 * Generated tables go through packetPieces or PacketCompressor, and the output is joined, inflated
 * with plain zlib or fed to a ReplyReader before the comparison. The compressor is given a table
 * that only grows: update may be called after each batch, and finish comes last with the complete
 * table.
 */
#include "data/packet/ResultPacket.h"
#include "data/remote/RemoteErrors.h"
#include "data/remote/ReplyReader.h"
#include "data/remote/ZlibParts.h"
#include "webserver/PacketCompressor.h"
#include "data/packet/PacketPieces.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>

namespace kestros::webserver {
namespace {

// Inflates with zlib itself, independently of the reader under test. The loop runs while inflate
// returns Z_OK, so a truncated stream ends it with another code and fails the Z_STREAM_END check
// below.
std::string inflated(const std::string& z) {
    z_stream s{};
    inflateInit(&s);
    std::string out(1 << 20, '\0');
    std::size_t used = 0;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data()));
    s.avail_in = static_cast<uInt>(z.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        // Doubling only when the buffer is full means inflate is always offered some output space.
        if (used == out.size())
            out.resize(out.size() * 2);
        // Set again each round, because a resize may have moved the buffer.
        s.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        s.avail_out = static_cast<uInt>(out.size() - used);
        rc = inflate(&s, Z_NO_FLUSH);
        used = out.size() - s.avail_out;
    }
    EXPECT_EQ(rc, Z_STREAM_END) << (s.msg ? s.msg : "");
    EXPECT_EQ(s.avail_in, 0u) << "bytes after the stream";
    inflateEnd(&s);
    out.resize(used);
    return out;
}

// A table of every stored kind, with NULLs in some columns, none in others, and
// a row count that does not fill the last byte of the NULL bitmaps.
TableData table(std::size_t rows, bool nulls) {
    TableData t;
    t.addField(FieldDef{"ID", DataType::Integer, 0, 0, "\"T\".\"ID\""});
    t.addField(FieldDef{"NOME", DataType::String, 40, 0, ""});
    t.addField(FieldDef{"VALOR", DataType::Float, 0, 0, ""});
    t.addField(FieldDef{"PCT", DataType::BCD, 0, -2, ""});
    t.addField(FieldDef{"DIA", DataType::Date, 0, 0, ""});
    t.addField(FieldDef{"HORA", DataType::Time, 0, 0, ""});
    t.addField(FieldDef{"QUANDO", DataType::DateTime, 0, 0, ""});
    t.addField(FieldDef{"OK", DataType::Boolean, 0, 0, ""});
    t.addField(FieldDef{"MEMO", DataType::Memo, 0, 0, ""});
    t.addField(FieldDef{"BIG", DataType::LargeInt, 0, 0, ""});
    // The fixed seed gives the same table for the same arguments on every run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    for (std::size_t i = 0; i < rows; ++i) {
        // One draw decides for the whole row, so NOME, PCT and HORA are NULL together, in about a
        // fifth of the rows.
        const bool n = nulls && random() % 5 == 0;
        // The month cycles through 1 to 12, row 12 being January again. BIG needs more than 32
        // bits from row 1 on, where it is 8589934592.
        t.appendRow({Value(static_cast<int>(i)), n ? Value() : Value("Ação nº " + std::to_string(random() % 1000)),
                     Value(static_cast<double>(random() % 100000) / 7.0), n ? Value() : Value(12.34),
                     Value(DateTime::fromDate(2024, 1 + static_cast<int>(i % 12), 1)),
                     n ? Value() : Value(DateTime::fromTime(13, 5, 9)),
                     Value(DateTime::fromParts(2024, 5, 6, 7, 8, 9)), Value(i % 2 == 0),
                     Value(std::string(random() % 50, 'x')), Value(static_cast<std::int64_t>(i) << 33)});
    }
    return t;
}

struct Shape {
    std::size_t rows;
    bool nulls;
};

class Layout : public ::testing::TestWithParam<Shape> {};

TEST_P(Layout, PiecesAreExactlyThePacket) {
    const TableData t = table(GetParam().rows, GetParam().nulls);
    const auto pieces = packet::packetPieces(t);
    std::string joined;
    for (const packet::PacketPiece& p : pieces)
        joined += p.bytes();
    EXPECT_EQ(joined, packet::encode(t));
    EXPECT_EQ(packet::totalSize(pieces), joined.size());
}

// Rows arrive in uneven batches, each followed by an update; the stream that
// comes out is one ordinary zlib stream of the exact packet.
TEST_P(Layout, CompressingWhileRowsArriveGivesTheZlibStreamOfThePacket) {
    const TableData whole = table(GetParam().rows, GetParam().nulls);
    TableData growing;
    for (const FieldDef& f : whole.fields)
        growing.addField(f);
    PacketCompressor compressor(1);
    std::mt19937 random(11);
    // An update with columns but no rows yet must be harmless too.
    compressor.update(growing);
    for (std::size_t row = 0; row < whole.rowCount;) {
        // Between 1 and 3000 rows, cut to what is left. The inner loop advances row, which is why
        // the outer one has no increment.
        const std::size_t batch = std::min<std::size_t>(whole.rowCount - row, 1 + random() % 3000);
        for (std::size_t i = 0; i < batch; ++i, ++row) {
            std::vector<Value> values;
            for (std::size_t c = 0; c < whole.fields.size(); ++c)
                values.push_back(whole.value(row, c));
            growing.appendRow(values);
        }
        compressor.update(growing);
    }
    const std::string z = compressor.finish(growing);
    EXPECT_EQ(inflated(z), packet::encode(whole));
    EXPECT_EQ(static_cast<unsigned char>(z[0]), 0x78);
}

// Thirteen rows use 8 + 5 bits of a NULL bitmap; 20001 rows leave one bit in the last byte and
// need at least seven batches.
INSTANTIATE_TEST_SUITE_P(Tables, Layout,
                         ::testing::Values(Shape{0, false}, Shape{1, true}, Shape{13, true}, Shape{13, false},
                                           Shape{20001, true}));

// A text column of about 9 MiB: its stream is cut into parts that the module
// inflates side by side; a header that does not fit the body is ignored.
TEST(PacketCompressor, PartsInflateSideBySideToTheSamePacket) {
    TableData t;
    t.addField(FieldDef{"TEXTO", DataType::String, 60, 0, ""});
    t.addField(FieldDef{"N", DataType::Integer, 0, 0, ""});
    std::mt19937 random(3);
    for (int i = 0; i < 200000; ++i) {
        std::string text(40, 'a');
        for (char& c : text)
            c = static_cast<char>('a' + random() % 26);
        t.appendRow({Value(text), Value(i)});
    }
    PacketCompressor compressor(1);
    compressor.update(t);
    const std::string z = compressor.finish(t);
    const auto parts = remote::parseZlibParts(compressor.parts());
    ASSERT_TRUE(parts);
    EXPECT_GE(parts->size(), 7u); // prologue, two prefixes, offsets, numbers, the text in two parts or more

    const std::string packet = packet::encode(t);
    // Checks the rows whichever way they were inflated, and returns whether the parts were used.
    const auto read = [&](const std::string& header, const std::string& body) {
        remote::ReplyReader reader(true, true);
        reader.setZlibParts(header);
        for (std::size_t at = 0; at < body.size(); at += 65536)
            reader.feed(std::string_view(body).substr(at, 65536), body.size());
        remote::ReplyOutcome out = reader.finish();
        EXPECT_EQ(out.kind, remote::ReplyOutcome::Kind::Rows);
        EXPECT_EQ(packet::encode(out.rows), packet);
        return reader.inflatedInParts();
    };
    EXPECT_TRUE(read(compressor.parts(), z));

    std::string wrongSizes = compressor.parts();
    // Changes the last digit to a different one whatever it was, so the header no longer matches
    // the body.
    wrongSizes.back() = wrongSizes.back() == '1' ? '2' : '1';
    EXPECT_FALSE(read(wrongSizes, z));
    EXPECT_FALSE(read("1/1", z));

    std::string broken = z;
    // Flips a single bit in the middle while the header stays right; the error must come from
    // finish, since feed runs outside the expectation.
    broken[broken.size() / 2] ^= 0x40;
    remote::ReplyReader reader(true, true);
    reader.setZlibParts(compressor.parts());
    reader.feed(broken, broken.size());
    EXPECT_THROW(reader.finish(), remote::ReplyError);
}

TEST(PacketCompressor, ShrinksALedgerLikeTableSeveralTimes) {
    const TableData t = table(20000, true);
    PacketCompressor compressor(1);
    // No update came before, so finish has to compress the whole table by itself.
    const std::string z = compressor.finish(t);
    EXPECT_LT(z.size() * 3, packet::encode(t).size());
}

} // namespace
} // namespace kestros::webserver
