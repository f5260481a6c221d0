/*
 * Fingerprints a row with 64-bit FNV-1a and a table with the wrapping sum of its row digests, so
 * row order drops out while a repeated row still counts each time.
 */
#include "bench/soak/RowDigest.h"

namespace kestros::soak {
namespace {

constexpr std::uint64_t kOffset = 14695981039346656037ull;
constexpr std::uint64_t kPrime = 1099511628211ull;

void mix(std::uint64_t& h, const char* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= kPrime;
    }
}

} // namespace

std::uint64_t rowDigest(const TableData& table, std::size_t row) {
    std::uint64_t h = kOffset;
    for (const ColumnData& c : table.columns) {
        const bool null = !c.nullBits().empty() && c.isNull(row);
        // Sets a NULL apart from an empty text or a zero, which go in as V.
        const char flag = null ? 'N' : 'V';
        mix(h, &flag, 1);
        if (null)
            continue;
        if (c.isVariable()) {
            const std::string_view text = c.textAt(row);
            // The length marks where a text ends: without it the cells "aVb", "c" and "a", "bVc"
            // would both feed in VaVbVc.
            const std::uint64_t length = text.size();
            mix(h, reinterpret_cast<const char*>(&length), sizeof length);
            mix(h, text.data(), text.size());
        } else {
            // Fixed cells lie side by side, so row 3 of a 4-byte column starts at byte 12.
            mix(h, c.fixedBytes().data() + row * c.width(), c.width());
        }
    }
    return h;
}

TableDigest tableDigest(const TableData& table) {
    TableDigest d;
    d.rows = table.rowCount;
    for (std::size_t r = 0; r < table.rowCount; ++r)
        d.sum += rowDigest(table, r);
    return d;
}

} // namespace kestros::soak
