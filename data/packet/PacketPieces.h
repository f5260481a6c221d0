#pragma once

#include "data/table/TableData.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The result packet of a table cut into the pieces it is made of, so a server
// can send a large packet straight from the table's columns, or compress each
// column while its rows still arrive, without first copying everything into one
// buffer. Joined, the pieces are exactly the bytes of packet::encode.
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

// The whole packet of `table`, in order. Views point into the table, which must
// outlive them and stay unchanged. NULL rows of fixed-width columns must hold
// zero bytes, as ColumnData::appendNull leaves them.
std::vector<PacketPiece> packetPieces(const TableData& table);
std::size_t totalSize(const std::vector<PacketPiece>& pieces);

} // namespace kestros::packet
