#include "data/packet/PacketPieces.h"

namespace kestros::packet {

void appendSectionPieces(const ColumnData& c, std::size_t rows, std::vector<PacketPiece>& pieces) {
    pieces.push_back({sectionPrefix(c, rows), {}});
    if (!c.isVariable()) {
        pieces.push_back({{}, std::string_view(c.fixedBytes().data(), rows * c.width())});
    } else {
        const auto& offsets = c.offsets();
        pieces.push_back({{}, std::string_view(reinterpret_cast<const char*>(offsets.data()), (rows + 1) * 4)});
        pieces.push_back({{}, std::string_view(c.chars().data(), offsets[rows])});
    }
}

std::vector<PacketPiece> packetPieces(const TableData& table) {
    std::vector<PacketPiece> pieces;
    pieces.push_back({prologue(table), {}});
    for (const ColumnData& c : table.columns)
        appendSectionPieces(c, table.rowCount, pieces);
    return pieces;
}

std::size_t totalSize(const std::vector<PacketPiece>& pieces) {
    std::size_t n = 0;
    for (const PacketPiece& p : pieces)
        n += p.bytes().size();
    return n;
}

} // namespace kestros::packet
