/*
 * Lays out a result packet as a list of byte pieces in sending order: a prologue describing the
 * table, then for each column a prefix with its NULL bitmap, followed by its data. Small parts are
 * built as new strings, while column data is only viewed in place. The table must therefore
 * outlive the pieces and stay unchanged while they are used.
 */
#include "webserver/PacketLayout.h"

#include "data/packet/PacketFormat.h"
#include "data/table/Errors.h"

#include <cstring>
#include <limits>

namespace kestros::webserver {
namespace {

// Copies the value's bytes in the machine's own byte order, without padding or alignment needs.
template <typename T> void put(std::string& out, T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
}

void putShortString(std::string& out, const std::string& s, const FieldDef& field, const char* what) {
    // The length goes out as 16 bits, so a longer string would be cut to a wrong length. The
    // message quotes at most 64 bytes of the name, which may itself be the oversized string.
    if (s.size() > std::numeric_limits<std::uint16_t>::max())
        throw DataSetError("the " + std::string(what) + " of column " + field.name.substr(0, 64) +
                           "... is longer than a packet holds (65535 bytes)");
    put(out, static_cast<std::uint16_t>(s.size()));
    out.append(s);
}

// Row r is bit r % 8 of byte r / 8, and a set bit means NULL. For 10 rows, one whole byte is
// tested, then the next under mask 3.
bool anyNull(const ColumnData& c, std::size_t rows) {
    const auto& bits = c.nullBits();
    const std::size_t full = rows / 8;
    for (std::size_t i = 0; i < full; ++i)
        if (bits[i])
            return true;
    // When rows is a multiple of 8, bits[full] may lie past the end, so it is not read.
    return rows % 8 != 0 && (bits[full] & ((1u << (rows % 8)) - 1u)) != 0;
}

} // namespace

std::string packetPrologue(const TableData& table) {
    namespace format = packet::format;
    std::string out;
    out.reserve(format::kHeaderBytes + table.fields.size() * 48);
    out.append(format::kMagic);
    put(out, format::kVersion);
    put(out, std::uint16_t{0});
    put(out, static_cast<std::uint32_t>(table.fields.size()));
    put(out, static_cast<std::uint64_t>(table.rowCount));
    for (const FieldDef& f : table.fields) {
        putShortString(out, f.name, f, "name");
        put(out, static_cast<std::uint8_t>(f.type));
        put(out, f.size);
        put(out, f.scale);
        putShortString(out, f.origin, f, "origin");
    }
    return out;
}

std::string sectionPrefix(const ColumnData& column, std::size_t rows) {
    namespace format = packet::format;
    const bool nulls = anyNull(column, rows);
    std::string out(1, static_cast<char>(nulls ? format::kSectionHasNulls : 0));
    if (nulls) {
        const auto& bits = column.nullBits();
        out.append(reinterpret_cast<const char*>(bits.data()), format::bitmapBytes(rows));
        // Clears bits beyond the last row, so leftovers in the column's last byte never reach the
        // packet.
        if (rows % 8 != 0)
            out.back() = static_cast<char>(static_cast<unsigned char>(out.back()) & ((1u << (rows % 8)) - 1u));
    }
    return out;
}

std::vector<PacketPiece> packetPieces(const TableData& table) {
    std::vector<PacketPiece> pieces;
    pieces.push_back({packetPrologue(table), {}});
    for (const ColumnData& c : table.columns) {
        pieces.push_back({sectionPrefix(c, table.rowCount), {}});
        if (!c.isVariable()) {
            pieces.push_back({{}, std::string_view(c.fixedBytes().data(), table.rowCount * c.width())});
        } else {
            // Row i's text runs from offsets[i] to offsets[i + 1], hence one offset more than
            // rows; the last one is the text's total length. An empty table still sends one
            // offset.
            const auto& offsets = c.offsets();
            pieces.push_back(
                {{}, std::string_view(reinterpret_cast<const char*>(offsets.data()), (table.rowCount + 1) * 4)});
            pieces.push_back({{}, std::string_view(c.chars().data(), offsets[table.rowCount])});
        }
    }
    return pieces;
}

std::size_t totalSize(const std::vector<PacketPiece>& pieces) {
    std::size_t n = 0;
    for (const PacketPiece& p : pieces)
        n += p.bytes().size();
    return n;
}

} // namespace kestros::webserver
