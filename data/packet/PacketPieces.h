#pragma once

#include "data/table/TableData.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The pieces a result packet is made of, shared by the whole form (encode) and
// the streamed one, which sends each block straight from its columns without
// first copying them into one buffer.
namespace kestros::packet {

// The column descriptors, as both forms of the packet write them.
// Throws DataSetError where encode would (names too long for the format).
std::string descriptors(const std::vector<FieldDef>& fields);

// Header and column descriptors: everything before the first column section.
// Throws DataSetError where encode would (names too long for the format).
std::string prologue(const TableData& table);

// The start of one column's section: its flags and, when a row is NULL, the
// NULL bitmap with the bits past the last row clear.
std::string sectionPrefix(const ColumnData& column, std::size_t rows);

// One piece of a packet: a small part owned here, or a view into the table.
struct PacketPiece {
    std::string owned;
    std::string_view view;
    std::string_view bytes() const { return owned.empty() ? view : std::string_view(owned); }
};

// One column's section of `rows` rows: its prefix, then views of its values.
void appendSectionPieces(const ColumnData& column, std::size_t rows, std::vector<PacketPiece>& pieces);

} // namespace kestros::packet
