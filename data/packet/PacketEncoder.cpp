/*
 * Writes a TableData as a version 1 packet: header, descriptors, then one section per column.
 * encode first checks each column's sizes and adds up the packet's length, then reserves once and
 * appends the pieces. What needs the offsets in packet form, their order and NULL rows with text,
 * is checked by putSection after copying them out, so a failure can still come halfway; the
 * exception then discards the partial string. Bytes that carry no meaning, such as values under a
 * NULL or spare bitmap bits, are cleared on the way.
 */
#include "data/packet/ByteWriter.h"
#include "data/packet/ColumnChecks.h"
#include "data/packet/PacketFormat.h"
#include "data/packet/PacketPieces.h"
#include "data/packet/ResultPacket.h"
#include "data/table/Errors.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kestros::packet {
namespace {

// The length is checked before it is narrowed to 16 bits; 65536 would otherwise be written as 0
// and the reader would take the text for the fields that follow.
void putShortString(std::string& out, const std::string& s, const FieldDef& field, const char* what) {
    if (s.size() > std::numeric_limits<std::uint16_t>::max())
        throw DataSetError("o " + std::string(what) + " da coluna " + field.name.substr(0, 64) +
                           "... passa do que um pacote comporta (65535 bytes)");
    put(out, static_cast<std::uint16_t>(s.size()));
    out.append(s);
}

bool isNullAt(const ColumnData::NullBits& bits, std::size_t row) { return (bits[row >> 3] >> (row & 7)) & 1u; }

// The table's own invariants, checked so that a table broken by a caller fails
// here, with its column named, instead of producing a packet nobody can load.
void checkColumn(const FieldDef& field, const ColumnData& column, std::size_t rows) {
    const auto broken = [&](const std::string& what) {
        throw DataSetError("não é possível gravar a coluna " + field.name + " num pacote: " + what);
    };
    if (column.type() != field.type)
        broken("os valores dela são " + std::string(dataTypeName(column.type())) + ", o campo diz " +
               std::string(dataTypeName(field.type)));
    if (column.size() != rows)
        broken("ela tem " + std::to_string(column.size()) + " linhas, a tabela " + std::to_string(rows));
    // hasNulls and sectionPrefix read this many bitmap bytes without checking, so encode must run
    // checkColumn before either.
    if (column.nullBits().size() != format::bitmapBytes(rows))
        broken("o mapa de NULLs dela tem o tamanho errado");
    if (!column.isVariable()) {
        if (column.fixedBytes().size() != rows * column.width())
            broken("o bloco de valores dela tem o tamanho errado");
        return;
    }
    const auto& offsets = column.offsets();
    // The size test comes first because the other two need at least one element. Characters beyond
    // the last offset are allowed; putSection leaves them out.
    if (offsets.size() != rows + 1 || offsets[0] != 0 || offsets.back() > column.chars().size())
        broken("as posições de texto dela não conferem com as linhas e os bytes");
    // Their order is checked as they are written (putSection).
}

// Whether any row is NULL. Bits past the last row are not rows; the writer
// leaves them clear in the packet whatever the bitmap holds.
bool hasNulls(const ColumnData::NullBits& bits, std::size_t rows) {
    if (rows == 0)
        return false;
    // With 10 rows, byte 0 is tested whole and byte 1 only through the mask 0b11. A stray bit in
    // row 10's place must not count, or the section would announce NULLs with an empty bitmap,
    // which the decoder refuses.
    const std::size_t full = rows / 8;
    if (std::any_of(bits.begin(), bits.begin() + static_cast<std::ptrdiff_t>(full), [](std::uint8_t b) { return b; }))
        return true;
    return rows % 8 != 0 && (bits[full] & ((1u << (rows % 8)) - 1u)) != 0;
}

// Must add up what putSection appends. A text column of 3 rows without NULLs and with 5 bytes of
// text takes 1 + 4 * 4 + 5 = 22 bytes.
std::size_t sectionBytes(const ColumnData& c, std::size_t rows, bool nulls) {
    std::size_t n = 1 + (nulls ? format::bitmapBytes(rows) : 0);
    if (c.isVariable())
        n += (rows + 1) * sizeof(std::uint32_t) + c.offsets().back();
    else
        n += rows * c.width();
    return n;
}

// Expects a column that passed checkColumn, and in `nulls` the result of hasNulls for the same
// rows.
void putSection(std::string& out, const FieldDef& field, const ColumnData& c, std::size_t rows, bool nulls) {
    out.append(sectionPrefix(c, rows));
    const auto& bits = c.nullBits();
    if (!c.isVariable()) {
        const std::size_t start = out.size();
        out.append(c.fixedBytes().data(), c.fixedBytes().size());
        // A NULL keeps zero bytes in the packet, so equal tables give equal packets.
        if (nulls)
            for (std::size_t row = 0; row < rows; ++row)
                if (isNullAt(bits, row))
                    std::memset(out.data() + start + row * c.width(), 0, c.width());
        return;
    }
    const auto& offsets = c.offsets();
    const std::size_t start = out.size();
    // Makes room first, so the offsets are copied straight into the packet and the checks below
    // run on the very bytes that will be read back.
    out.resize(start + offsets.size() * sizeof(std::uint32_t));
    offsets.copyTo(0, offsets.size(), out.data() + start);
    // Points into `out`, so it is good only until the string grows again; both checks have to come
    // before the final append.
    const char* const written = out.data() + start;
    if (nulls) {
        const std::string_view bitmap(reinterpret_cast<const char*>(bits.data()), format::bitmapBytes(rows));
        // Unlike a fixed value, text under a NULL is refused and not blanked, since removing it
        // would mean shifting all the later offsets.
        if (const std::size_t row = checks::firstNullWithText(bitmap, written, rows); row != checks::kNone)
            throw DataSetError("não é possível gravar a coluna " + field.name + " num pacote: a linha " + std::to_string(row) +
                               " é NULL e tem texto");
    }
    if (checks::firstOffsetOutOfOrder(written, rows) != checks::kNone)
        throw DataSetError("não é possível gravar a coluna " + field.name + " num pacote: as posições de texto dela estão fora de ordem");
    out.append(c.chars().data(), offsets.back());
}

} // namespace

// The field order has to match readDescriptor. put() writes as many bytes as its argument's type
// has, so `size` must stay a 4-byte and `scale` a 2-byte member.
std::string descriptors(const std::vector<FieldDef>& fields) {
    std::string out;
    out.reserve(fields.size() * 48);
    for (const FieldDef& f : fields) {
        putShortString(out, f.name, f, "nome");
        put(out, static_cast<std::uint8_t>(f.type));
        put(out, f.size);
        put(out, f.scale);
        putShortString(out, f.origin, f, "texto de origem");
    }
    return out;
}

std::string prologue(const TableData& table) {
    std::string out;
    out.append(format::kMagic);
    put(out, format::kVersion);
    // The type is spelled out because a plain 0 would be written as an int, in 4 bytes on the
    // usual hosts, and shift the rest of the header. The value must be 0, as the decoder refuses
    // any header flag.
    put(out, std::uint16_t{0});
    put(out, static_cast<std::uint32_t>(table.fields.size()));
    put(out, static_cast<std::uint64_t>(table.rowCount));
    out.append(descriptors(table.fields));
    return out;
}

std::string sectionPrefix(const ColumnData& column, std::size_t rows) {
    const bool nulls = hasNulls(column.nullBits(), rows);
    std::string out(1, static_cast<char>(nulls ? format::kSectionHasNulls : 0));
    if (nulls) {
        const auto& bits = column.nullBits();
        out.append(reinterpret_cast<const char*>(bits.data()), format::bitmapBytes(rows));
        // Clears the bits past the last row, keeping the low 2 bits of the last byte for 10 rows;
        // checkBitmap rejects a packet where they are set.
        if (rows % 8 != 0)
            out.back() = static_cast<char>(static_cast<unsigned char>(out.back()) & ((1u << (rows % 8)) - 1u));
    }
    return out;
}

std::string encode(const TableData& table) {
    const std::size_t rows = table.rowCount;
    // The loops below index fields and columns with the same i, so the counts must agree first.
    if (table.fields.size() != table.columns.size())
        throw DataSetError("não é possível gravar num pacote uma tabela com " + std::to_string(table.fields.size()) + " campos e " +
                           std::to_string(table.columns.size()) + " colunas");
    if (table.columns.size() > format::kMaxColumns)
        throw DataSetError("não é possível gravar num pacote uma tabela com mais de " + std::to_string(format::kMaxColumns) +
                           " colunas");

    std::size_t total = format::kHeaderBytes;
    std::vector<bool> nulls(table.columns.size());
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const FieldDef& f = table.fields[i];
        checkColumn(f, table.columns[i], rows);
        nulls[i] = hasNulls(table.columns[i].nullBits(), rows);
        // The minimum descriptor size already includes both length prefixes, so only the
        // characters of the name and origin are added.
        total += format::kMinDescriptorBytes + f.name.size() + f.origin.size() +
                 sectionBytes(table.columns[i], rows, nulls[i]);
    }

    std::string out;
    out.reserve(total);
    out.append(prologue(table));
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        putSection(out, table.fields[i], table.columns[i], rows, nulls[i]);
    return out;
}

} // namespace kestros::packet
