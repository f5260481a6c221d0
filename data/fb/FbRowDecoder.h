#pragma once

#include "data/fb/FbStatus.h"
#include "data/table/TableData.h"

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

private:
    enum class Kind : std::uint8_t { Fixed, Varying, FixedChar, Date, Timestamp, Blob };
    struct Column {
        Kind kind;
        unsigned offset;
        unsigned nullOffset;
        unsigned length;
    };
    void appendBlob(ColumnData& column, const unsigned char* blobId, Firebird::IAttachment& att,
                    Firebird::ITransaction& tra);

    Ref<Firebird::IMessageMetadata> meta_;
    unsigned length_ = 0;
    std::vector<FieldDef> fields_;
    std::vector<Column> columns_;
    bool hasBlobs_ = false;
    std::vector<char> blobChunk_;
};

} // namespace kestros::fb
