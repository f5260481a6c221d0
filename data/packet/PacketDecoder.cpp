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

std::string columnLabel(const FieldDef& f) { return "column " + f.name.substr(0, 64); }

// A bitmap is present exactly when the column has a NULL, and bits past the
// last row are clear: a packet has one spelling for each table.
void checkBitmap(const ByteReader& in, std::size_t start, std::string_view bits, std::size_t rows,
                 const FieldDef& f) {
    if (rows % 8 != 0 && (static_cast<unsigned char>(bits.back()) >> (rows % 8)) != 0)
        in.failAt(start + bits.size() - 1, "NULL bitmap of " + columnLabel(f) + " has bits set past row count " +
                                               std::to_string(rows));
    unsigned char any = 0;
    for (const char b : bits)
        any = static_cast<unsigned char>(any | static_cast<unsigned char>(b));
    if (any == 0)
        in.failAt(start, "NULL bitmap of " + columnLabel(f) + " marks no NULL; a column without NULLs has none");
}

// A section's parts, checked, still in the packet's bytes (but the offsets,
// copied out for their alignment).
struct Section {
    std::string_view bitmap; // empty when no row is NULL
    std::string_view values; // fixed width
    std::vector<std::uint32_t> offsets; // text: rows + 1 of them
    std::string_view chars;             // text
};

std::string_view readFixed(ByteReader& in, std::size_t width, std::string_view bitmap, std::size_t rows,
                           const FieldDef& f) {
    in.requireItems(rows, width, "values of " + columnLabel(f));
    const std::size_t start = in.offset();
    const std::string_view block = in.bytes(rows * width, "values of " + columnLabel(f));
    if (!bitmap.empty())
        if (const std::size_t row = checks::firstNullWithValue(bitmap, block.data(), width, rows); row != checks::kNone)
            in.failAt(start + row * width,
                      "row " + std::to_string(row) + " of " + columnLabel(f) + " is NULL but carries a value");
    return block;
}

void readText(ByteReader& in, Section& s, std::size_t rows, const FieldDef& f) {
    const std::string what = "text offsets of " + columnLabel(f);
    in.requireItems(rows, sizeof(std::uint32_t), what); // so that rows + 1 below cannot overflow
    const std::size_t start = in.offset();
    const std::string_view block = in.bytes((rows + 1) * sizeof(std::uint32_t), what);

    std::vector<std::uint32_t> offsets(rows + 1);
    std::memcpy(offsets.data(), block.data(), block.size());
    if (offsets[0] != 0)
        in.failAt(start, "first text offset of " + columnLabel(f) + " is " + std::to_string(offsets[0]) + ", not 0");
    if (const std::size_t row = checks::firstOffsetOutOfOrder(offsets.data(), rows); row != checks::kNone)
        in.failAt(start + (row + 1) * sizeof(std::uint32_t),
                  "text offsets out of order in " + columnLabel(f) + " at row " + std::to_string(row) + " (" +
                      std::to_string(offsets[row]) + " then " + std::to_string(offsets[row + 1]) + ")");
    if (!s.bitmap.empty())
        if (const std::size_t row = checks::firstNullWithText(s.bitmap, offsets.data(), rows); row != checks::kNone)
            in.failAt(start + (row + 1) * sizeof(std::uint32_t),
                      "row " + std::to_string(row) + " of " + columnLabel(f) + " is NULL but has text");

    s.chars = in.bytes(offsets[rows], "text of " + columnLabel(f));
    s.offsets = std::move(offsets);
}

Section readSectionParts(ByteReader& in, const FieldDef& f, std::size_t rows) {
    const std::size_t start = in.offset();
    const auto flags = in.number<std::uint8_t>("section flags of " + columnLabel(f));
    if ((flags & ~format::kKnownSectionFlags) != 0)
        in.failAt(start, "unknown section flags " + std::to_string(flags) + " for " + columnLabel(f));
    Section s;
    if (flags & format::kSectionHasNulls) {
        const std::size_t bitmapStart = in.offset();
        s.bitmap = in.bytes(format::bitmapBytes(rows), "NULL bitmap of " + columnLabel(f));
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
        c.offsets() = std::move(s.offsets);
        c.chars().assign(s.chars.begin(), s.chars.end());
    } else {
        c.fixedBytes().assign(s.values.begin(), s.values.end());
    }
    if (s.bitmap.empty())
        c.nullBits().assign(format::bitmapBytes(rows), 0);
    else
        c.nullBits().assign(s.bitmap.begin(), s.bitmap.end());
    c.setRowCount(rows);
    return c;
}

void appendSection(ByteReader& in, const FieldDef& f, std::size_t rows, ColumnData& into) {
    const std::size_t start = in.offset();
    const Section s = readSectionParts(in, f, rows);
    try {
        into.appendPacked(rows, s.bitmap, s.values, s.offsets.data(), s.chars);
    } catch (const DataSetError& e) {
        in.failAt(start, columnLabel(f) + ": " + e.what());
    }
}

FieldDef readDescriptor(ByteReader& in, std::size_t index) {
    FieldDef f;
    f.name = std::string(in.shortString("name of column " + std::to_string(index + 1)));
    const std::size_t typeAt = in.offset();
    const auto type = in.number<std::uint8_t>("type of " + columnLabel(f));
    if (type > static_cast<std::uint8_t>(kLastDataType))
        in.failAt(typeAt, "unknown data type " + std::to_string(type) + " for " + columnLabel(f));
    f.type = static_cast<DataType>(type);
    f.size = in.number<std::int32_t>("size of " + columnLabel(f));
    f.scale = in.number<std::int16_t>("scale of " + columnLabel(f));
    f.origin = std::string(in.shortString("origin of " + columnLabel(f)));
    return f;
}

TableData decode(std::string_view bytes) {
    ByteReader in(bytes);
    const std::string_view magic = in.bytes(format::kMagic.size(), "magic");
    if (magic != format::kMagic)
        in.failAt(0, "expected the magic bytes " + hex(format::kMagic) + " (\"" + std::string(format::kMagic) +
                         "\"), found " + hex(magic));
    const std::size_t versionAt = in.offset();
    const auto version = in.number<std::uint16_t>("version");
    if (version == format::kStreamVersion) {
        StreamDecoder stream;
        stream.feed(bytes);
        return stream.finish();
    }
    if (version != format::kVersion)
        in.failAt(versionAt, "unsupported packet version " + std::to_string(version) + " (this reader knows versions " +
                                 std::to_string(format::kVersion) + " and " + std::to_string(format::kStreamVersion) +
                                 ")");
    const std::size_t flagsAt = in.offset();
    const auto flags = in.number<std::uint16_t>("flags");
    if ((flags & ~format::kKnownHeaderFlags) != 0)
        in.failAt(flagsAt, "unknown header flags " + std::to_string(flags));
    const std::size_t columnsAt = in.offset();
    const auto columnCount = in.number<std::uint32_t>("column count");
    if (columnCount > format::kMaxColumns)
        in.failAt(columnsAt, "column count " + std::to_string(columnCount) + " is more than a result can have (" +
                                 std::to_string(format::kMaxColumns) + ")");
    const std::size_t rowsAt = in.offset();
    const auto rowCount = in.number<std::uint64_t>("row count");
    if (rowCount > std::numeric_limits<std::size_t>::max())
        in.failAt(rowsAt, "row count " + std::to_string(rowCount) + " is more than this machine can address");
    const auto rows = static_cast<std::size_t>(rowCount);

    TableData table;
    table.rowCount = rows;
    // Each descriptor and section takes at least a few bytes, which bounds the
    // column count by what remains before the vectors are sized.
    in.requireItems(columnCount, format::kMinDescriptorBytes + 1, "columns");
    table.fields.reserve(columnCount);
    for (std::size_t i = 0; i < columnCount; ++i)
        table.fields.push_back(readDescriptor(in, i));
    table.columns.reserve(columnCount);
    for (std::size_t i = 0; i < columnCount; ++i)
        table.columns.push_back(readSection(in, table.fields[i], rows));
    if (!in.atEnd())
        in.fail("unexpected bytes after the last column (" + std::to_string(in.remaining()) + ")");
    return table;
}

} // namespace kestros::packet
