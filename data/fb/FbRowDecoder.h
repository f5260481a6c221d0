#pragma once

#include "data/fb/FbStatus.h"
#include "data/table/TableData.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <vector>

namespace kestros::fb {

// Turns Firebird's output messages of one query into the columns of a table,
// row by row: the whole-result fetch of Statement uses it, and so does the web
// server, which hands growing columns to its compressor while the fetch goes
// on. It asks Firebird for a message layout of its own (scaled numerics as
// 64-bit integers, floats as doubles), so the columns need no conversion later.
class RowDecoder {
public:
    RowDecoder(Status& st, Firebird::IStatement& statement);

    // The message layout to fetch with, and its length in bytes.
    Firebird::IMessageMetadata* metadata() const { return meta_.get(); }
    unsigned messageLength() const { return length_; }
    // Blob columns are read with calls of their own on the attachment, so rows
    // holding them must be decoded on the thread that fetches.
    bool hasBlobs() const { return hasBlobs_; }

    // Appends one message (as fetched) to the table; att and tra are used for blobs.
    void appendRow(const unsigned char* message, TableData& table, Firebird::IAttachment& att,
                   Firebird::ITransaction& tra);

    // An empty table with the result's fields.
    TableData emptyTable() const;

    // The same in two steps, for a fetch that hands its rows to another
    // thread: packRow keeps of a message only the bytes that hold values (a
    // message is as long as its widest texts; a row is mostly much shorter),
    // appendPackedRow appends such a row to the table. Rows with blobs cannot
    // be packed (see hasBlobs).
    //
    // packRow reads up to kPackSlack bytes past the message's end and writes
    // up to maxPackedRowBytes() bytes at `out`; it returns the packed row's
    // length. appendPackedRow returns where the next packed row starts.
    static constexpr std::size_t kPackSlack = 16;
    std::size_t maxPackedRowBytes() const { return maxPacked_; }
    std::size_t packRow(const unsigned char* message, unsigned char* out) const;
    const unsigned char* appendPackedRow(const unsigned char* packed, TableData& table) const;

private:
    enum class Kind : std::uint8_t { Fixed, Varying, FixedChar, Date, Timestamp, Blob };
    struct Column {
        Kind kind;
        unsigned offset;
        unsigned nullOffset;
        unsigned length;
    };
    struct PackedField {
        Column column;
        unsigned index;
        unsigned head; // a text's bytes that packRow copies whatever its length
    };
    static bool isText(Kind kind) { return kind == Kind::Varying || kind == Kind::FixedChar; }
    struct Text {
        const unsigned char* bytes;
        std::size_t length;
    };
    static bool isNullIn(const unsigned char* message, const Column& c) {
        short isNull;
        std::memcpy(&isNull, message + c.nullOffset, sizeof isNull);
        return isNull != 0;
    }
    // A text field's value (at p, in a message): a VARCHAR's length comes first
    // (never trusted past the field); a CHAR comes padded to its byte length
    // and the blanks are no data.
    static Text textIn(const unsigned char* p, const Column& c) {
        if (c.kind == Kind::Varying) {
            std::uint16_t length;
            std::memcpy(&length, p, 2);
            return {p + 2, std::min<std::size_t>(length, c.length)};
        }
        std::size_t length = c.length;
        while (length > 0 && p[length - 1] == ' ')
            --length;
        return {p, length};
    }
    static void appendFixedValue(Kind kind, const unsigned char* p, ColumnData& out);
    void appendBlob(ColumnData& column, const unsigned char* blobId, Firebird::IAttachment& att,
                    Firebird::ITransaction& tra);

    Ref<Firebird::IMessageMetadata> meta_;
    unsigned length_ = 0;
    std::vector<FieldDef> fields_;
    std::vector<Column> columns_;
    bool hasBlobs_ = false;
    // The order in which packRow lays out the values of a row.
    std::vector<PackedField> packedFixed_;
    std::vector<PackedField> packedTexts_;
    std::size_t maxPacked_ = 0;
    std::vector<char> blobChunk_;
};

} // namespace kestros::fb
