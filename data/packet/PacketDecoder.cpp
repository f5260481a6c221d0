/*
 * Turns packet bytes into a TableData, refusing input that breaks the format with a PacketError at
 * the offending offset. decode reads the header, then all the descriptors, then one section per
 * column in the same order; a streamed packet is handed whole to StreamDecoder instead. Sections
 * are first parsed into views over the reader's bytes and checked there, and only then copied into
 * a new column by readSection or added to an existing one by appendSection. One ByteReader carries
 * the position through it all, so the order of the reads is the format itself.
 */
#include "data/packet/ByteReader.h"
#include "data/packet/ColumnChecks.h"
#include "data/packet/PacketFormat.h"
#include "data/packet/PacketStream.h"
#include "data/packet/ResultPacket.h"
#include "data/packet/SectionReader.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace kestros::packet {
namespace {

// The cast through unsigned char keeps a byte such as 0xFF from being sign-extended and printed as
// eight digits.
std::string hex(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
        if (!out.empty())
            out += ' ';
        out += b;
    }
    return out;
}

// A name can be up to 65535 bytes long, so messages quote only its first 64.
std::string columnLabel(const FieldDef& f) { return "coluna " + f.name.substr(0, 64); }

// A bitmap is present exactly when the column has a NULL, and bits past the
// last row are clear: a packet has one spelling for each table.
void checkBitmap(const ByteReader& in, std::size_t start, std::string_view bits, std::size_t rows,
                 const FieldDef& f) {
    // With 10 rows the bitmap has 2 bytes and the last one may use only bits 0 and 1, so shifting
    // it right by 2 must give 0. When rows is a multiple of 8 there are no spare bits, and back()
    // is not called on the empty bitmap of a column without rows.
    if (rows % 8 != 0 && (static_cast<unsigned char>(bits.back()) >> (rows % 8)) != 0)
        in.failAt(start + bits.size() - 1, "o mapa de NULLs da " + columnLabel(f) + " marca bits além do número de linhas " +
                                               std::to_string(rows));
    // With zero rows the loop sees no bytes and `any` stays 0, so a section that claims NULLs in
    // an empty table is refused too.
    unsigned char any = 0;
    for (const char b : bits)
        any = static_cast<unsigned char>(any | static_cast<unsigned char>(b));
    if (any == 0)
        in.failAt(start, "o mapa de NULLs da " + columnLabel(f) + " não marca nenhum NULL; uma coluna sem NULLs não tem mapa");
}

// A section's parts, checked, still in the packet's bytes (but the offsets,
// copied out for their alignment).
struct Section {
    std::string_view bitmap; // empty when no row is NULL
    std::string_view values; // fixed width
    std::string_view offsets; // text: rows + 1 of them, as the packet has them
    std::string_view chars;             // text
};

std::string_view readFixed(ByteReader& in, std::size_t width, std::string_view bitmap, std::size_t rows,
                           const FieldDef& f) {
    // Bounds rows by remaining / width, so rows * width below cannot overflow. The width must not
    // be 0; readSectionParts sends that case to readText.
    in.requireItems(rows, width, "valores da " + columnLabel(f));
    // Taken before bytes() moves the cursor, so that start + row * width is the stream offset of
    // that row's value.
    const std::size_t start = in.offset();
    const std::string_view block = in.bytes(rows * width, "valores da " + columnLabel(f));
    if (!bitmap.empty())
        if (const std::size_t row = checks::firstNullWithValue(bitmap, block.data(), width, rows); row != checks::kNone)
            in.failAt(start + row * width,
                      "a linha " + std::to_string(row) + " da " + columnLabel(f) + " é NULL mas traz um valor");
    return block;
}

// Reads rows + 1 offsets and then the characters they delimit. The texts "ab", "" and "cde" are
// stored as the offsets 0, 2, 2, 5 followed by 5 bytes; row i runs from offset i to offset i + 1.
// Even a column without rows has one offset, which must be 0.
void readText(ByteReader& in, Section& s, std::size_t rows, const FieldDef& f) {
    const std::string what = "posições dos textos da " + columnLabel(f);
    in.requireItems(rows, sizeof(std::uint32_t), what); // so that rows + 1 below cannot overflow
    const std::size_t start = in.offset();
    const std::string_view block = in.bytes((rows + 1) * sizeof(std::uint32_t), what);

    const char* const offsets = block.data();
    const auto offsetAt = [offsets](std::size_t i) {
        std::uint32_t v;
        std::memcpy(&v, offsets + 4 * i, 4);
        return v;
    };
    if (offsetAt(0) != 0)
        in.failAt(start, "a primeira posição de texto da " + columnLabel(f) + " é " + std::to_string(offsetAt(0)) + ", não 0");
    // The error points at the later offset of the pair, the one that went down: for 0, 5, 3 the
    // row is 1 and the position is that of the third offset.
    if (const std::size_t row = checks::firstOffsetOutOfOrder(offsets, rows); row != checks::kNone)
        in.failAt(start + (row + 1) * sizeof(std::uint32_t),
                  "posições de texto fora de ordem na " + columnLabel(f) + " na linha " + std::to_string(row) + " (" +
                      std::to_string(offsetAt(row)) + " e depois " + std::to_string(offsetAt(row + 1)) + ")");
    if (!s.bitmap.empty())
        if (const std::size_t row = checks::firstNullWithText(s.bitmap, offsets, rows); row != checks::kNone)
            in.failAt(start + (row + 1) * sizeof(std::uint32_t),
                      "a linha " + std::to_string(row) + " da " + columnLabel(f) + " é NULL mas tem texto");

    // The last offset is the length of the characters. As the first is 0 and none goes down, every
    // row's text lies inside this block once bytes() has found it complete.
    s.chars = in.bytes(offsetAt(rows), "texto da " + columnLabel(f));
    s.offsets = block;
}

// Reads the flag byte, the bitmap if the flag announces one, and then the values. The parts
// returned are views, so the bytes behind the reader must outlive the Section.
Section readSectionParts(ByteReader& in, const FieldDef& f, std::size_t rows) {
    const std::size_t start = in.offset();
    const auto flags = in.number<std::uint8_t>("indicadores de seção da " + columnLabel(f));
    // An unknown flag could change what follows it, so it is refused before anything else in the
    // section is read.
    if ((flags & ~format::kKnownSectionFlags) != 0)
        in.failAt(start, "indicadores de seção desconhecidos " + std::to_string(flags) + " na " + columnLabel(f));
    Section s;
    if (flags & format::kSectionHasNulls) {
        const std::size_t bitmapStart = in.offset();
        s.bitmap = in.bytes(format::bitmapBytes(rows), "mapa de NULLs da " + columnLabel(f));
        checkBitmap(in, bitmapStart, s.bitmap, rows, f);
    }
    // The value block is checked against the remaining bytes before anything is
    // allocated; it is never smaller than the bitmap made up for a column without NULLs.
    if (const std::size_t width = storageWidth(f.type); width == 0)
        readText(in, s, rows, f);
    else
        s.values = readFixed(in, width, s.bitmap, rows, f);
    return s;
}

} // namespace

ColumnData readSection(ByteReader& in, const FieldDef& f, std::size_t rows) {
    Section s = readSectionParts(in, f, rows);
    ColumnData c(f.type);
    if (c.isVariable()) {
        c.offsets().assign(s.offsets.data(), rows + 1);
        c.chars().assign(s.chars.begin(), s.chars.end());
    } else {
        c.fixedBytes().assign(s.values.begin(), s.values.end());
    }
    // The packet leaves out the bitmap of a column without NULLs, but the column in memory has one
    // of full size with all bits clear; checkColumn in the encoder insists on that size.
    if (s.bitmap.empty())
        c.nullBits().assign(format::bitmapBytes(rows), 0);
    else
        c.nullBits().assign(s.bitmap.begin(), s.bitmap.end());
    c.setRowCount(rows);
    return c;
}

void appendSection(ByteReader& in, const FieldDef& f, std::size_t rows, ColumnData& into) {
    const std::size_t start = in.offset();
    // Parsed outside the try on purpose: PacketError is itself a DataSetError, so inside it a
    // precise offset would be caught and replaced by the section's start.
    const Section s = readSectionParts(in, f, rows);
    try {
        // A refusal by the column knows nothing of the packet, so it is turned into a PacketError
        // at the section's start, with the column named.
        into.appendPacked(rows, s.bitmap, s.values, s.offsets.data(), s.chars);
    } catch (const DataSetError& e) {
        in.failAt(start, columnLabel(f) + ": " + e.what());
    }
}

// Reads the fields in the order descriptors() writes them. The name comes first, which lets the
// later messages quote it; `index` counts from 0 and is shown from 1.
FieldDef readDescriptor(ByteReader& in, std::size_t index) {
    FieldDef f;
    f.name = std::string(in.shortString("nome da coluna " + std::to_string(index + 1)));
    const std::size_t typeAt = in.offset();
    const auto type = in.number<std::uint8_t>("tipo da " + columnLabel(f));
    // Compared as a number before the cast, so that no DataType is made from a value past the last
    // known one.
    if (type > static_cast<std::uint8_t>(kLastDataType))
        in.failAt(typeAt, "tipo de dado desconhecido " + std::to_string(type) + " na " + columnLabel(f));
    f.type = static_cast<DataType>(type);
    f.size = in.number<std::int32_t>("tamanho da " + columnLabel(f));
    f.scale = in.number<std::int16_t>("escala da " + columnLabel(f));
    f.origin = std::string(in.shortString("origem da " + columnLabel(f)));
    return f;
}

TableData decode(std::string_view bytes) {
    ByteReader in(bytes);
    // Input shorter than the signature fails here as truncated; the comparison below only sees a
    // full-length one.
    const std::string_view magic = in.bytes(format::kMagic.size(), "assinatura");
    if (magic != format::kMagic)
        in.failAt(0, "esperada a assinatura " + hex(format::kMagic) + " (\"" + std::string(format::kMagic) +
                         "\"), encontrado " + hex(magic));
    const std::size_t versionAt = in.offset();
    const auto version = in.number<std::uint16_t>("versão");
    if (version == format::kStreamVersion) {
        // The stream decoder gets the whole buffer again from its first byte, signature and
        // version included, not just what this reader has left.
        StreamDecoder stream;
        stream.feed(bytes);
        return stream.finish();
    }
    if (version != format::kVersion)
        in.failAt(versionAt, "versão de pacote não suportada " + std::to_string(version) + " (este leitor conhece as versões " +
                                 std::to_string(format::kVersion) + " e " + std::to_string(format::kStreamVersion) +
                                 ")");
    const std::size_t flagsAt = in.offset();
    const auto flags = in.number<std::uint16_t>("indicadores");
    if ((flags & ~format::kKnownHeaderFlags) != 0)
        in.failAt(flagsAt, "indicadores de cabeçalho desconhecidos " + std::to_string(flags));
    const std::size_t columnsAt = in.offset();
    const auto columnCount = in.number<std::uint32_t>("número de colunas");
    if (columnCount > format::kMaxColumns)
        in.failAt(columnsAt, "número de colunas " + std::to_string(columnCount) + " acima do que um resultado pode ter (" +
                                 std::to_string(format::kMaxColumns) + ")");
    const std::size_t rowsAt = in.offset();
    const auto rowCount = in.number<std::uint64_t>("número de linhas");
    // Matters where size_t is narrower than 64 bits: the cast below would otherwise drop the high
    // bits and accept a wrong row count.
    if (rowCount > std::numeric_limits<std::size_t>::max())
        in.failAt(rowsAt, "número de linhas " + std::to_string(rowCount) + " acima do que esta máquina pode endereçar");
    const auto rows = static_cast<std::size_t>(rowCount);

    TableData table;
    table.rowCount = rows;
    // Each descriptor and section takes at least a few bytes, which bounds the
    // column count by what remains before the vectors are sized.
    in.requireItems(columnCount, format::kMinDescriptorBytes + 1, "colunas");
    // A column needs at least 11 descriptor bytes and 1 flag byte, so with 120 bytes left a count
    // of 11 has already been refused and this reserve stays in proportion to the input.
    table.fields.reserve(columnCount);
    for (std::size_t i = 0; i < columnCount; ++i)
        table.fields.push_back(readDescriptor(in, i));
    table.columns.reserve(columnCount);
    // Sections carry no name or type of their own; the descriptor at the same index says how to
    // read them.
    for (std::size_t i = 0; i < columnCount; ++i)
        table.columns.push_back(readSection(in, table.fields[i], rows));
    // The last section must end exactly where the buffer does, so leftover bytes make the whole
    // packet invalid.
    if (!in.atEnd())
        in.fail("bytes inesperados depois da última coluna (" + std::to_string(in.remaining()) + ")");
    return table;
}

} // namespace kestros::packet
