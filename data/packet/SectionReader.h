#pragma once

#include "data/packet/ByteReader.h"
#include "data/table/TableData.h"

#include <cstddef>

// The pieces both forms of the packet are read with. Each throws PacketError
// at the first byte that does not fit, and allocates nothing the remaining
// bytes could not fill.
namespace kestros::packet {

// The descriptor of column `index` (counted from 0).
FieldDef readDescriptor(ByteReader& in, std::size_t index);

// One column's section of `rows` rows, with every check of the one spelling.
ColumnData readSection(ByteReader& in, const FieldDef& f, std::size_t rows);

// The same section, its rows appended to `into` (a column of the same type)
// straight from the packet's bytes.
void appendSection(ByteReader& in, const FieldDef& f, std::size_t rows, ColumnData& into);

} // namespace kestros::packet
