/*
 * Feeds complete reply bodies to a ReplyReader in pieces and checks how each one ends: rows, an
 * error box, nothing, or a thrown ReplyError. Every test but the inflation limit one goes through
 * read(), which builds a reader for the exchange, feeds it and returns what finish() gives. The
 * bodies are plain packets, zlib streams, record streams, error pages or short literal texts, many
 * of them made from sampleTable(). Whole tables are compared by encoding both sides again and
 * matching the bytes.
 */
#include "data/packet/ResultPacket.h"
#include "data/remote/ErrorPage.h"
#include "data/remote/RemoteErrors.h"
#include "data/remote/ReplyReader.h"
#include "packet/StreamOf.h"
#include "packet/ZlibOf.h"

#include <gtest/gtest.h>

namespace kestros::remote {
namespace {

using test::zlibOf;

TableData sampleTable() {
    TableData t;
    t.addField(FieldDef{"ID", DataType::Integer, 0, 0, ""});
    t.addField(FieldDef{"NOME", DataType::String, 20, 0, ""});
    // Rows whose number divides by 7 get a NULL name: 0, 7, 14 and so on up to 294, which makes 43
    // of the 300. The other names carry accented letters, so both NULLs and multi-byte text cross
    // the piece boundaries.
    for (int i = 0; i < 300; ++i)
        t.appendRow({Value(i), i % 7 ? Value("Ação " + std::to_string(i)) : Value()});
    return t;
}

// Feeds the body in pieces of `step` bytes, the way it comes off the network.
ReplyOutcome read(bool compressed, bool query, std::string_view body, std::size_t step) {
    ReplyReader reader(compressed, query);
    // The step must not be zero, or the loop would not advance. substr() clips the last piece, so
    // 10 bytes in steps of 4 arrive as 4, 4 and 2. An empty body skips the loop, and finish() is
    // then called on a reader that was fed nothing.
    for (std::size_t at = 0; at < body.size(); at += step)
        reader.feed(body.substr(at, step), body.size());
    return reader.finish();
}

// The parameter is the piece size handed to read() as its step.
class PieceSizes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PieceSizes, ACompressedPacketLoadsWhateverPiecesItArrivesIn) {
    const TableData t = sampleTable();
    const ReplyOutcome out = read(true, true, zlibOf(packet::encode(t)), GetParam());
    ASSERT_EQ(out.kind, ReplyOutcome::Kind::Rows);
    EXPECT_EQ(packet::encode(out.rows), packet::encode(t));
}

TEST_P(PieceSizes, APlainPacketLoadsWhateverPiecesItArrivesIn) {
    const TableData t = sampleTable();
    const ReplyOutcome out = read(false, true, packet::encode(t), GetParam());
    ASSERT_EQ(out.kind, ReplyOutcome::Kind::Rows);
    EXPECT_EQ(packet::encode(out.rows), packet::encode(t));
}

TEST_P(PieceSizes, AStreamedPacketLoadsWhateverPiecesItArrivesIn) {
    const TableData t = sampleTable();
    // The record sizes add up to the 300 rows of the sample: 100 + 7 + 193.
    const ReplyOutcome out = read(false, true, test::streamOf(t, {100, 7, 193}), GetParam());
    ASSERT_EQ(out.kind, ReplyOutcome::Kind::Rows);
    EXPECT_EQ(packet::encode(out.rows), packet::encode(t));
}

// Size 1 splits every multi-byte item, while 1 << 20 is meant to bring the body in a single piece.
INSTANTIATE_TEST_SUITE_P(Pieces, PieceSizes, ::testing::Values(1, 2, 7, 4096, 1 << 20));

struct BadCompressed {
    const char* what;
    // A function rather than a string, so the body is built when its test runs and not while the
    // suite is being registered.
    std::function<std::string()> body;
};

class BadCompressedReplies : public ::testing::TestWithParam<BadCompressed> {};

TEST_P(BadCompressedReplies, RaiseAReplyError) {
    // The throw may come from feed() or from finish(). For the empty body it can only come from
    // finish(), since read() feeds nothing.
    EXPECT_THROW(read(true, true, GetParam().body(), 3), ReplyError) << GetParam().what;
}

// The cases fail at successive layers. The single byte "x" is 0x78, a usual first byte of a zlib
// stream, so it is a plausible start with nothing after it. Flipping a bit of the last byte
// damages the trailing checksum but leaves the compressed data whole. The last three bodies are
// valid zlib streams whose content is no complete packet. Tests are named by index because the
// descriptions hold spaces, which test names do not allow.
INSTANTIATE_TEST_SUITE_P(
    Bodies, BadCompressedReplies,
    ::testing::Values(
        BadCompressed{"not zlib at all", [] { return std::string("this is no zlib stream"); }},
        BadCompressed{"empty", [] { return std::string(); }},
        BadCompressed{"one byte", [] { return std::string("x"); }},
        BadCompressed{"truncated", [] { const std::string z = zlibOf(packet::encode(sampleTable())); return z.substr(0, z.size() / 2); }},
        BadCompressed{"checksum broken", [] { std::string z = zlibOf(packet::encode(sampleTable())); z.back() ^= 1; return z; }},
        BadCompressed{"bytes after the stream", [] { return zlibOf(packet::encode(sampleTable())) + "xx"; }},
        BadCompressed{"inflates to no packet", [] { return zlibOf("not a packet"); }},
        BadCompressed{"inflates to nothing", [] { return zlibOf(""); }},
        BadCompressed{"packet cut short", [] { const std::string p = packet::encode(sampleTable()); return zlibOf(p.substr(0, p.size() - 1)); }}),
    [](const ::testing::TestParamInfo<BadCompressed>& param) { return "body" + std::to_string(param.index); });

TEST(ReplyReader, AnErrorPageIsShownInEitherExchange) {
    const std::string page = buildErrorPage("Table unknown\n-<X>");
    // The page is fed uncompressed both times, so a reader expecting a zlib stream must still
    // recognise it. The line break and the angle brackets have to come back unchanged.
    for (const bool compressed : {false, true}) {
        const ReplyOutcome out = read(compressed, true, page, 5);
        EXPECT_EQ(out.kind, ReplyOutcome::Kind::ErrorBox);
        EXPECT_EQ(out.message, "Table unknown\n-<X>");
    }
    // Not a query: only the error-page test applies.
    EXPECT_EQ(read(false, false, page, 5).kind, ReplyOutcome::Kind::ErrorBox);
}

// Rows may hold any text, the error page's title and markers included.
TEST(ReplyReader, RowsThatHoldTheErrorPagesTitleAreStillRows) {
    TableData t;
    t.addField(FieldDef{"HISTORICO", DataType::String, 200, 0, ""});
    // The cell holds a complete error page, so in the plain exchange its markers stand readable
    // inside the packet's bytes.
    t.appendRow({Value(buildErrorPage("not an error"))});
    for (const bool compressed : {false, true}) {
        const std::string packet = packet::encode(t);
        const ReplyOutcome out = read(compressed, true, compressed ? zlibOf(packet) : packet, 100);
        ASSERT_EQ(out.kind, ReplyOutcome::Kind::Rows);
        EXPECT_EQ(out.rows.value(0, 0).asString(), buildErrorPage("not an error"));
    }
}

TEST(ReplyReader, APlainReplyThatIsNoPacketGivesTheFailureAndTheServerMessage) {
    // The text between the two markers is what must appear after the reader's own message,
    // separated by two carriage returns.
    const std::string body = "garbage" + std::string(kMessageOpen) + "server said" + std::string(kMessageClose);
    const ReplyOutcome out = read(false, true, body, 4096);
    ASSERT_EQ(out.kind, ReplyOutcome::Kind::ErrorBox);
    EXPECT_NE(out.message.find("posição"), std::string::npos) << out.message; // the packet reader's own message
    EXPECT_TRUE(out.message.ends_with("\r\rserver said")) << out.message;

    // With no markers in the body the separator stays and nothing follows it.
    const ReplyOutcome bare = read(false, true, "OK", 4096);
    ASSERT_EQ(bare.kind, ReplyOutcome::Kind::ErrorBox);
    EXPECT_TRUE(bare.message.ends_with("\r\r")) << bare.message;
}

// Rows already went out when the server's fetch failed: the error page comes
// as the stream's last record, and the rows before it are not loaded.
TEST(ReplyReader, AStreamEndingInTheServersErrorPageShowsItsMessage) {
    std::string body = test::streamOf(sampleTable(), {100, 200});
    // Cuts off the closing record so that the failure record can take its place. Only the length
    // of streamEnd(0) is used, which works as long as that length does not depend on the argument.
    body.resize(body.size() - packet::streamEnd(0).size());
    body += packet::streamFailure(buildErrorPage("Integer divide by zero <1/0>"));
    const ReplyOutcome out = read(false, true, body, 4096);
    ASSERT_EQ(out.kind, ReplyOutcome::Kind::ErrorBox);
    EXPECT_EQ(out.message, "Integer divide by zero <1/0>");
}

// A stream that stops short (the server or the connection went away) is an
// error that reaches the caller, with nothing loaded; one that breaks the form
// is a packet that does not load.
TEST(ReplyReader, ABrokenOrUnfinishedStreamGivesTheFailure) {
    const std::string whole = test::streamOf(sampleTable(), {100, 200});
    try {
        // Half of the bytes hold the first record of 100 rows but not all of the second one of
        // 200, hence the 100 rows named in the message below.
        read(false, true, std::string_view(whole).substr(0, whole.size() / 2), 4096);
        ADD_FAILURE() << "half a stream was taken for a whole one";
    } catch (const ReplyError& e) {
        EXPECT_NE(std::string(e.what()).find("parou antes do fim, depois de 100 linhas"), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("Nada foi carregado"), std::string::npos) << e.what();
    }

    // The stream itself is complete here; the fault is the extra text after its last record. That
    // gives an error box, unlike the cut stream above, which throws.
    const std::string broken = whole + "more";
    const ReplyOutcome after = read(false, true, broken, 64);
    ASSERT_EQ(after.kind, ReplyOutcome::Kind::ErrorBox);
    EXPECT_NE(after.message.find("depois do último registro do fluxo"), std::string::npos) << after.message;
    EXPECT_TRUE(after.message.ends_with("\r\r")) << after.message;

    // Whatever server message follows the fault is shown with it.
    const ReplyOutcome page = read(false, true, whole + buildErrorPage("server said"), 50);
    ASSERT_EQ(page.kind, ReplyOutcome::Kind::ErrorBox);
    EXPECT_TRUE(page.message.ends_with("\r\rserver said")) << page.message;
}

TEST(ReplyReader, TheReplyToAStatementWithoutRowsIsNotRead) {
    // The same "OK" sent as the reply to a query gives an error box; here the query flag is off,
    // and the text is ignored.
    EXPECT_EQ(read(false, false, "OK", 1).kind, ReplyOutcome::Kind::Nothing);
    EXPECT_EQ(read(false, false, "", 1).kind, ReplyOutcome::Kind::Nothing);
    // No statement but a query is a compressed exchange, so not even a valid
    // compressed packet is loaded for one.
    EXPECT_EQ(read(true, false, zlibOf(packet::encode(sampleTable())), 3).kind, ReplyOutcome::Kind::Nothing);
}

TEST(ReplyReader, AnInflationBombStopsAtTheLimit) {
    // 64 MiB of zeros against a limit of 1 MiB. The exception is expected from feed() itself, so
    // the limit has to act while inflating and not first in finish().
    const std::string bomb = zlibOf(std::string(64 << 20, '\0'), 9);
    ReplyReader reader(true, true, 1 << 20);
    EXPECT_THROW(reader.feed(bomb), ReplyError);
}

} // namespace
} // namespace kestros::remote
