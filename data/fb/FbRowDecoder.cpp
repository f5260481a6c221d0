/*
 * Describes a query's output columns once, then turns each fetched message into one value or NULL
 * per table column. The constructor derives the field definitions and a rebuilt message layout,
 * and notes where each column lies in it. From there a row goes either straight into the table
 * through appendRow, or through packRow into a compact form that appendPackedRow reads back. The
 * two packing methods share the order of packedFixed_ and packedTexts_, so a change to the layout
 * in one must be made in the other.
 */
#include "data/fb/FbRowDecoder.h"

#include "data/table/Errors.h"

#include <ibase.h>

#include <cstring>
#include <set>
#include <string>

namespace kestros::fb {
namespace {

constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetUnicodeFss = 3;

// Only the low byte names the character set; the rest of the value carries the collation.
unsigned bytesPerChar(unsigned charset) {
    switch (charset & 0xFFu) {
    case kCharsetUtf8:
        return 4;
    case kCharsetUnicodeFss:
        return 3;
    default:
        return 1;
    }
}

// Firebird sets the lowest bit of a type code to say that the column may be NULL; without it the
// code compares equal to the SQL_ constants.
unsigned baseType(unsigned sqlType) { return sqlType & ~1u; }

} // namespace

RowDecoder::RowDecoder(Status& st, Firebird::IStatement& statement) {
    Ref<Firebird::IMessageMetadata> described(statement.getOutputMetadata(&st));
    const unsigned count = described->getCount(&st);
    Ref<Firebird::IMetadataBuilder> builder(described->getBuilder(&st));

    std::set<std::string> usedNames;
    std::vector<Kind> kinds;
    for (unsigned i = 0; i < count; ++i) {
        FieldDef def;
        def.name = described->getAlias(&st, i);
        if (def.name.empty())
            def.name = "F_" + std::to_string(i + 1);
        // Two columns may share an alias, so later ones get a number: three columns called TOTAL
        // become TOTAL, TOTAL_1 and TOTAL_2. The loop goes on until the name is free, since a
        // query may itself use TOTAL_1.
        std::string unique = def.name;
        for (int n = 1; usedNames.count(unique); ++n)
            unique = def.name + "_" + std::to_string(n);
        def.name = unique;
        usedNames.insert(unique);

        const std::string relation = described->getRelation(&st, i);
        const std::string column = described->getField(&st, i);
        if (!relation.empty() && !column.empty())
            def.origin = "\"" + relation + "\".\"" + column + "\"";

        const unsigned type = baseType(described->getType(&st, i));
        const int scale = described->getScale(&st, i);
        const unsigned length = described->getLength(&st, i);
        Kind kind = Kind::Fixed;
        switch (type) {
        case SQL_VARYING:
            def.type = DataType::String;
            // Firebird gives the length in bytes, the field wants characters: a VARCHAR(20) in
            // UTF-8 is described with 80 bytes, and 80 / 4 is 20.
            def.size = static_cast<std::int32_t>(length / bytesPerChar(described->getCharSet(&st, i)));
            kind = Kind::Varying;
            break;
        case SQL_TEXT:
            def.type = DataType::FixedChar;
            def.size = static_cast<std::int32_t>(length / bytesPerChar(described->getCharSet(&st, i)));
            kind = Kind::FixedChar;
            break;
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // A negative scale marks a NUMERIC or DECIMAL held as an integer: 12.34 at scale -2
            // arrives as 1234. All widths are asked for as 64 bits, so the value is copied as it
            // is and the scale stays in the field. The + 1 in the type asks for the nullable
            // variant.
            if (scale < 0) {
                def.type = DataType::BCD;
                def.scale = static_cast<std::int16_t>(scale);
                builder->setType(&st, i, SQL_INT64 + 1);
                builder->setLength(&st, i, 8);
            } else {
                def.type = type == SQL_SHORT ? DataType::SmallInt
                           : type == SQL_LONG ? DataType::Integer
                                              : DataType::LargeInt;
            }
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            def.type = DataType::Float;
            builder->setType(&st, i, SQL_DOUBLE + 1);
            builder->setLength(&st, i, 8);
            break;
        case SQL_TYPE_DATE:
            def.type = DataType::Date;
            kind = Kind::Date;
            break;
        case SQL_TYPE_TIME:
            def.type = DataType::Time;
            break;
        case SQL_TIMESTAMP:
            def.type = DataType::DateTime;
            kind = Kind::Timestamp;
            break;
        case SQL_BOOLEAN:
            def.type = DataType::Boolean;
            break;
        case SQL_BLOB:
            def.type = described->getSubType(&st, i) == 1 ? DataType::Memo : DataType::Blob;
            kind = Kind::Blob;
            hasBlobs_ = true;
            break;
        // A column with no type of its own, such as a bare NULL, is fetched as a one-byte text.
        case SQL_NULL:
            def.type = DataType::String;
            builder->setType(&st, i, SQL_VARYING + 1);
            builder->setLength(&st, i, 1);
            builder->setCharSet(&st, i, kCharsetUtf8);
            kind = Kind::Varying;
            break;
        default:
            throw DataSetError("a coluna " + def.name + " tem um tipo que não pode ser lido (" + std::to_string(type) +
                               ")");
        }
        kinds.push_back(kind);
        fields_.push_back(std::move(def));
    }
    // Offsets and lengths must come from the rebuilt layout, not from the described one: a type
    // widened above moves the fields behind it.
    meta_ = Ref<Firebird::IMessageMetadata>(builder->getMetadata(&st));
    length_ = meta_->getMessageLength(&st);
    // One bit per column, rounded up to bytes. Blob columns have their bit too, though they enter
    // neither packed list.
    maxPacked_ = (count + 7) / 8;
    for (unsigned i = 0; i < count; ++i) {
        const Column c{kinds[i], meta_->getOffset(&st, i), meta_->getNullOffset(&st, i), meta_->getLength(&st, i)};
        columns_.push_back(c);
        if (c.kind == Kind::Blob)
            continue;
        if (isText(c.kind)) {
            // Texts are copied 16 bytes at a time, so room is reserved for whole blocks: a 20-byte
            // text takes 32, plus 2 for its length. Its head is then 32 as well; a 100-byte text
            // takes 112 but has its head capped at 64.
            const unsigned blocks = (c.length + 15) / 16 * 16;
            packedTexts_.push_back({c, i, std::min(blocks, 64u)});
            maxPacked_ += 2 + blocks;
        } else {
            packedFixed_.push_back({c, i, 0});
            maxPacked_ += 8;
        }
    }
}

TableData RowDecoder::emptyTable() const {
    TableData t;
    for (const FieldDef& f : fields_)
        t.addField(f);
    return t;
}

// Dates are moved from Firebird's day count to the table's own. A timestamp has only its first
// four bytes, the day, converted; the time part behind them is kept as it came. Other kinds are
// appended unchanged. The source may be unaligned, hence the memcpy calls.
void RowDecoder::appendFixedValue(Kind kind, const unsigned char* p, ColumnData& out) {
    switch (kind) {
    case Kind::Date: {
        ISC_DATE d;
        std::memcpy(&d, p, 4);
        const std::int32_t days = DateTime::fromFirebird(d, 0).days;
        out.appendFixed(&days);
        return;
    }
    case Kind::Timestamp: {
        ISC_DATE d;
        std::memcpy(&d, p, 4);
        const std::int32_t days = DateTime::fromFirebird(d, 0).days;
        unsigned char bytes[8];
        std::memcpy(bytes, &days, 4);
        std::memcpy(bytes + 4, p + 4, 4);
        out.appendFixed(bytes);
        return;
    }
    default:
        out.appendFixed(p);
        return;
    }
}

// Expects a table whose columns stand in the order of the result's fields, as emptyTable() makes
// it. Every column gets exactly one entry, NULL or value, before rowCount goes up, which keeps the
// columns equally long.
void RowDecoder::appendRow(const unsigned char* row, TableData& table, Firebird::IAttachment& att,
                              Firebird::ITransaction& tra) {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        ColumnData& out = table.columns[i];
        if (isNullIn(row, c)) {
            out.appendNull();
            continue;
        }
        const unsigned char* p = row + c.offset;
        if (isText(c.kind)) {
            const Text text = textIn(p, c);
            out.appendText(reinterpret_cast<const char*>(text.bytes), text.length);
        } else if (c.kind == Kind::Blob) {
            appendBlob(out, p, att, tra);
        } else {
            appendFixedValue(c.kind, p, out);
        }
    }
    ++table.rowCount;
}

std::size_t RowDecoder::packRow(const unsigned char* message, unsigned char* out) const {
    // A NULL bitmap, then the values that are not NULL: first those of fixed
    // width as their bytes in the message, then the texts as their length
    // (16 bits) and bytes.
    //
    // This runs on the fetching thread for every row, so it avoids branches
    // that depend on the values (a NULL, a text's length), which the processor
    // would guess wrong every few cells: every value is copied, and a NULL
    // simply does not move the end forward; a text is copied in a constant
    // first stretch, which holds most texts, and loops only past it.
    const Column* const columns = columns_.data(); // locals: the stores below could alias members
    const std::size_t count = columns_.size();
    unsigned char* at = out;
    for (std::size_t i = 0; i < count; i += 8) {
        unsigned bits = 0;
        // Column 9 of a row lands in the second byte, bit 1; a set bit means NULL.
        for (std::size_t k = 0; k < 8 && i + k < count; ++k)
            bits |= (isNullIn(message, columns[i + k]) ? 1u : 0u) << k;
        *at++ = static_cast<unsigned char>(bits);
    }
    for (const PackedField& f : packedFixed_) {
        std::memcpy(at, message + f.column.offset, 8); // no fixed value is wider; the slack allows the rest
        // Narrower values move the end by their own length only, so the surplus bytes just copied
        // are overwritten by the next value.
        at += isNullIn(message, f.column) ? 0 : f.column.length;
    }
    for (const PackedField& f : packedTexts_) {
        const Text text = textIn(message + f.column.offset, f.column);
        const auto length = static_cast<std::uint16_t>(text.length);
        std::memcpy(at, &length, 2);
        // A constant size lets the compiler turn the copy into a few wide moves without a loop.
        if (f.head == 64) {
            std::memcpy(at + 2, text.bytes, 64);
        } else {
            for (std::size_t k = 0; k < f.head; k += 16)
                std::memcpy(at + 2 + k, text.bytes + k, 16);
        }
        // Runs only for texts longer than the head: with 70 bytes and a head of 64 it copies one
        // more block, up to byte 80, while the end moves by 2 + 70. Reading past the field in this
        // way is what the slack after the message is for.
        for (std::size_t k = f.head; k < length; k += 16)
            std::memcpy(at + 2 + k, text.bytes + k, 16);
        at += isNullIn(message, f.column) ? 0 : 2 + length;
    }
    return static_cast<std::size_t>(at - out);
}

// Mirrors packRow: a NULL occupies no bytes, so the position moves only for values present.
// Columns are filled in packing order, not in result order, and f.index leads each value to its
// own column.
const unsigned char* RowDecoder::appendPackedRow(const unsigned char* packed, TableData& table) const {
    const auto isNull = [packed](std::size_t i) { return (packed[i >> 3] >> (i & 7)) & 1u; };
    const unsigned char* at = packed + (columns_.size() + 7) / 8;
    for (const PackedField& f : packedFixed_) {
        ColumnData& out = table.columns[f.index];
        if (isNull(f.index)) {
            out.appendNull();
            continue;
        }
        appendFixedValue(f.column.kind, at, out);
        at += f.column.length;
    }
    for (const PackedField& f : packedTexts_) {
        ColumnData& out = table.columns[f.index];
        if (isNull(f.index)) {
            out.appendNull();
            continue;
        }
        std::uint16_t length;
        std::memcpy(&length, at, 2);
        out.appendText(reinterpret_cast<const char*>(at + 2), length);
        at += 2 + length;
    }
    ++table.rowCount;
    return at;
}

// The message holds only the blob's id; the contents are read here through the attachment, within
// the given transaction, and appended as a single value.
void RowDecoder::appendBlob(ColumnData& column, const unsigned char* blobId, Firebird::IAttachment& att,
                               Firebird::ITransaction& tra) {
    Status st;
    ISC_QUAD id;
    std::memcpy(&id, blobId, sizeof id);
    Ref<Firebird::IBlob> blob(att.openBlob(&st, &tra, &id, 0, nullptr));
    std::string contents;
    blobChunk_.resize(32768);
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(&st, static_cast<unsigned>(blobChunk_.size()), blobChunk_.data(), &got);
        // RESULT_SEGMENT says the segment was larger than the buffer and its rest comes with the
        // next call, so its bytes count just like those of a complete one. Any other result ends
        // the loop.
        if (rc == Firebird::IStatus::RESULT_OK || rc == Firebird::IStatus::RESULT_SEGMENT)
            contents.append(blobChunk_.data(), got);
        else
            break;
    }
    blob->close(&st); // releases the interface on success
    // After a successful close the reference must give the interface up, or it would be released
    // twice.
    blob.releaseOwnership();
    column.appendText(contents.data(), contents.size());
}

} // namespace kestros::fb
