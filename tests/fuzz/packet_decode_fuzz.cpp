// Feeds arbitrary bytes to the result packet decoder. Anything it accepts must be
// a table that reads back safely cell by cell and that writes back to the very
// same bytes (a packet has one spelling per table), which in turn decode to the
// same table.

#include "data/packet/PacketError.h"
#include "data/packet/ResultPacket.h"
#include "tests/packet/SameTable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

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

    const std::string again = packet::encode(table);
    if (again != bytes)
        finding("an accepted packet writes back to other bytes;", std::to_string(again.size()) + " bytes");
    const std::string difference = test::tableDifference(table, packet::decode(again));
    if (!difference.empty())
        finding("decode(encode(t)) differs from t:", difference);
    return 0;
}
