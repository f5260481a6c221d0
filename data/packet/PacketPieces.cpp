/*
 * Splits a column section into pieces that point into the column.
 */
#include "data/packet/PacketPieces.h"

namespace kestros::packet {

void appendSectionPieces(const ColumnData& c, std::size_t rows, std::vector<PacketPiece>& pieces) {
    pieces.push_back({sectionPrefix(c, rows), {}});
    if (!c.isVariable()) {
        pieces.push_back({{}, std::string_view(c.fixedBytes().data(), rows * c.width())});
    } else {
        const auto& offsets = c.offsets();
        // Three rows have four offsets, 16 bytes; the last one is the length of the text.
        pieces.push_back({{}, std::string_view(reinterpret_cast<const char*>(offsets.data()), (rows + 1) * 4)});
        pieces.push_back({{}, std::string_view(c.chars().data(), offsets[rows])});
    }
}

} // namespace kestros::packet
