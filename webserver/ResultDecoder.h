#pragma once

#include "data/fb/FbStatus.h"
#include "data/table/TableData.h"

#include <cstdint>
#include <vector>

namespace kestros::webserver {

// Turns Firebird's output messages of one query into the columns of a table,
// row by row, so the server can hand growing columns to the compressor while
// the fetch goes on. Names, types and conversions are those of the module's
// own Firebird fetcher (a test holds the two together), so a table reads the
// same whichever way its rows came.
class ResultDecoder {
public:
    ResultDecoder(fb::Status& st, Firebird::IStatement& statement);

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

    fb::Ref<Firebird::IMessageMetadata> meta_;
    unsigned length_ = 0;
    std::vector<FieldDef> fields_;
    std::vector<Column> columns_;
    bool hasBlobs_ = false;
    std::vector<char> blobChunk_;
};

} // namespace kestros::webserver
