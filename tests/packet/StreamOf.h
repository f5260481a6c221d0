#pragma once

#include "data/packet/PacketStream.h"
#include "data/table/TableData.h"

#include <string>
#include <vector>

// Builds streamed packets the way the web server sends them, for the tests of
// their readers.
namespace kestros::test {

// Rows [from, to) of `t` as a table of their own, the way a writer holds one block.
inline TableData rowsOf(const TableData& t, std::size_t from, std::size_t to) {
    TableData block;
    for (const FieldDef& f : t.fields)
        block.addField(f);
    for (std::size_t r = from; r < to; ++r) {
        std::vector<Value> values;
        for (std::size_t c = 0; c < t.columns.size(); ++c)
            values.push_back(t.value(r, c));
        block.appendRow(values);
    }
    return block;
}

// The stream of `t` cut into blocks of the given sizes, which add up to its rows.
inline std::string streamOf(const TableData& t, const std::vector<std::size_t>& blockSizes) {
    std::vector<TableData> blocks;
    std::size_t at = 0;
    for (const std::size_t n : blockSizes) {
        blocks.push_back(rowsOf(t, at, at + n));
        at += n;
    }
    std::vector<packet::PacketPiece> pieces;
    for (const TableData& b : blocks)
        packet::appendBlockPieces(b, pieces);
    std::string out = packet::streamPrologue(t.fields);
    for (const packet::PacketPiece& p : pieces)
        out.append(p.bytes());
    return out + packet::streamEnd(at);
}

} // namespace kestros::test
