// Feeds arbitrary bytes to the result packet decoder. Anything it accepts must be
// a table that reads back safely cell by cell and that decodes the same again
// from either form it is written in. A whole packet (version 1) must write back
// to the very same bytes (it has one spelling per table); a streamed one can be
// cut into blocks in many ways, so it is written back as one block instead.

#include "data/packet/PacketError.h"
#include "data/packet/PacketStream.h"
#include "data/packet/ResultPacket.h"
#include "tests/packet/SameTable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void finding(const char* what, const std::string& detail) {
    std::fprintf(stderr, "packet_decode_fuzz: %s %s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestros;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TableData table;
    try {
        table = packet::decode(bytes);
    } catch (const PacketError&) {
        return 0;
    }

    for (std::size_t c = 0; c < table.columns.size(); ++c)
        for (std::size_t r = 0; r < table.rowCount; ++r)
            static_cast<void>(table.value(r, c));

    const bool streamed = bytes.size() >= 6 && bytes[4] == 2 && bytes[5] == 0;
    const std::string again = packet::encode(table);
    if (!streamed && again != bytes)
        finding("an accepted packet writes back to other bytes;", std::to_string(again.size()) + " bytes");
    const std::string difference = test::tableDifference(table, packet::decode(again));
    if (!difference.empty())
        finding("decode(encode(t)) differs from t:", difference);
    // Rows without columns may count past what one block holds; they have
    // nothing to compare anyway.
    if (streamed && !table.columns.empty()) {
        std::string stream = packet::streamPrologue(table.fields);
        if (table.rowCount > 0) {
            std::vector<packet::PacketPiece> pieces;
            packet::appendBlockPieces(table, pieces);
            for (const packet::PacketPiece& p : pieces)
                stream += p.bytes();
        }
        stream += packet::streamEnd(table.rowCount);
        const std::string streamDifference = test::tableDifference(table, packet::decode(stream));
        if (!streamDifference.empty())
            finding("the table written as one block differs from t:", streamDifference);
    }
    return 0;
}
