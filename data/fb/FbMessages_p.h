#pragma once

// Building input messages and decoding output rows; internal to data/fb.

#include "data/fb/FbStatement.h"

#include <cstdint>
#include <vector>

namespace kestros::fb {

// The input message of one execution: a metadata made to fit the values given
// (so Firebird does the conversions to the placeholders' own types) and its buffer.
class InputMessage {
public:
    InputMessage(Status& st, Firebird::IStatement& stmt, Firebird::IAttachment& att, Firebird::ITransaction& tra,
                 const std::vector<BoundParam>& params);

    Firebird::IMessageMetadata* metadata() const { return meta_.get(); }
    unsigned char* buffer() { return buffer_.data(); }

private:
    Ref<Firebird::IMessageMetadata> meta_;
    std::vector<unsigned char> buffer_;
};

// Reads fetched rows from the output buffer straight into the columns of a table.
class RowDecoder {
public:
    RowDecoder(Status& st, Firebird::IStatement& stmt, Firebird::IAttachment& att, Firebird::ITransaction& tra);

    Firebird::IMessageMetadata* metadata() const { return meta_.get(); }
    unsigned char* buffer() { return buffer_.data(); }
    void appendRow();
    TableData finish();

private:
    enum class Kind : std::uint8_t { Fixed, Varying, FixedChar, Date, Timestamp, Blob };
    struct Column {
        Kind kind;
        unsigned offset;
        unsigned nullOffset;
        unsigned length;
    };
    void appendBlob(ColumnData& column, const unsigned char* blobId);

    Status& st_;
    Firebird::IAttachment& att_;
    Firebird::ITransaction& tra_;
    Ref<Firebird::IMessageMetadata> meta_;
    std::vector<unsigned char> buffer_;
    std::vector<Column> columns_;
    TableData data_;
    std::vector<char> blobChunk_;
};

} // namespace kestros::fb
