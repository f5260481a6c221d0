#include "data/packet/PacketPieces.h"

namespace kestros::packet {

void appendSectionPieces(const ColumnData& c, std::size_t rows, std::vector<PacketPiece>& pieces) {
    pieces.push_back({sectionPrefix(c, rows), {}});
    if (!c.isVariable()) {
        pieces.push_back({{}, std::string_view(c.fixedBytes().data(), rows * c.width())});
    } else {
        // The column keeps its positions compact; the packet has them as 32-bit numbers.
        std::string offsets((rows + 1) * 4, '\0');
        c.offsets().copyTo(0, rows + 1, offsets.data());
        pieces.push_back({std::move(offsets), {}});
        pieces.push_back({{}, std::string_view(c.chars().data(), c.offsets()[rows])});
    }
}

} // namespace kestros::packet
