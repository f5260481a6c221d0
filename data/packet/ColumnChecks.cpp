/*
 * Scans whole column blocks for the first row that breaks a rule: text offsets that go down, or a
 * NULL row that still carries text or a non-zero value. The two NULL checks share firstNullWhere
 * and differ in the test they pass it, while the order check works through the offsets in blocks.
 * The functions keep no state and do no bounds checks, so the caller must already have sized the
 * bitmap, offsets and values for `rows`.
 */
#include "data/packet/ColumnChecks.h"

#include <cstring>

namespace kestros::packet::checks {
namespace {

constexpr std::size_t kBlock = 64;

// Rows are packed from the lowest bit up: row 10 is bit 2 of byte 1.
unsigned bitOf(std::string_view bitmap, std::size_t row) {
    return (static_cast<unsigned char>(bitmap[row >> 3]) >> (row & 7)) & 1u;
}

// Goes through memcpy because a block may start at any address in the packet.
template <typename T> T load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

// The first NULL row for which hasData(row) is true. Bytes of the bitmap with
// no NULL are skipped whole; within a byte the test runs branch-free first, so
// the common case (no offending row) costs no unpredictable jumps.
template <typename HasData>
std::size_t firstNullWhere(std::string_view bitmap, std::size_t rows, HasData hasData) {
    for (std::size_t byte = 0; byte < bitmap.size(); ++byte) {
        const auto b = static_cast<unsigned char>(bitmap[byte]);
        if (b == 0)
            continue;
        const std::size_t row0 = byte * 8;
        // The last byte may cover fewer than 8 rows; with 10 rows, byte 1 tests 2. The bitmap must
        // not be longer than `rows` needs, or this subtraction would wrap.
        const std::size_t n = rows - row0 < 8 ? rows - row0 : 8;
        unsigned bad = 0;
        for (std::size_t k = 0; k < n; ++k)
            bad |= ((b >> k) & 1u) & static_cast<unsigned>(hasData(row0 + k));
        if (bad)
            for (std::size_t k = 0; k < n; ++k)
                if (((b >> k) & 1u) && hasData(row0 + k))
                    return row0 + k;
    }
    return kNone;
}

template <typename T> std::size_t firstNullWithValueOf(std::string_view bitmap, const char* values, std::size_t rows) {
    return firstNullWhere(bitmap, rows, [values](std::size_t row) { return load<T>(values + row * sizeof(T)) != 0; });
}

} // namespace

std::size_t firstOffsetOutOfOrder(const char* offsets, std::size_t rows) {
    const auto at = [offsets](std::size_t i) { return load<std::uint32_t>(offsets + 4 * i); };
    std::size_t i = 0;
    for (; i + kBlock <= rows; i += kBlock) {
        unsigned bad = 0;
        for (std::size_t k = 0; k < kBlock; ++k)
            bad |= static_cast<unsigned>(at(i + k + 1) < at(i + k));
        // Leaves `i` at the start of the failing block, so the loop below finds the exact row.
        // That loop also covers a tail shorter than a block: with 100 rows, rows 64 to 99.
        if (bad)
            break;
    }
    for (; i < rows; ++i)
        if (at(i + 1) < at(i))
            return i;
    return kNone;
}

std::size_t firstNullWithText(std::string_view bitmap, const char* offsets, std::size_t rows) {
    return firstNullWhere(bitmap, rows, [offsets](std::size_t row) {
        return load<std::uint32_t>(offsets + 4 * (row + 1)) != load<std::uint32_t>(offsets + 4 * row);
    });
}

std::size_t firstNullWithValue(std::string_view bitmap, const char* values, std::size_t width, std::size_t rows) {
    // The common widths compare one unsigned integer per row, so the bits decide: a double holding
    // -0.0 counts as a value. Other widths go byte by byte.
    switch (width) {
    case 1: return firstNullWithValueOf<std::uint8_t>(bitmap, values, rows);
    case 2: return firstNullWithValueOf<std::uint16_t>(bitmap, values, rows);
    case 4: return firstNullWithValueOf<std::uint32_t>(bitmap, values, rows);
    case 8: return firstNullWithValueOf<std::uint64_t>(bitmap, values, rows);
    default: break;
    }
    for (std::size_t row = 0; row < rows; ++row)
        if (bitOf(bitmap, row))
            for (std::size_t k = 0; k < width; ++k)
                if (values[row * width + k] != 0)
                    return row;
    return kNone;
}

} // namespace kestros::packet::checks
