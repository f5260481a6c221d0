#pragma once

#include "data/fb/FbRowDecoder.h"
#include "data/fb/FbStatus.h"
#include "data/table/TableData.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace kestros::webserver {

// Rows as Firebird's client fetched them: `rows` output messages of `length`
// bytes each, back to back, in the decoder's layout.
struct RowBatch {
    const unsigned char* data = nullptr;
    std::size_t rows = 0;
    unsigned length = 0;
    const unsigned char* row(std::size_t r) const { return data + r * length; }
};

// A prepared query (without parameters) fetched in batches. Firebird's client
// spends most of a large fetch in its own calls, so while one thread goes on
// fetching, a second one does whatever is to be done with the rows (decode
// them, compress them, send them). Results with blob columns (read with calls
// on the same attachment) are handled on the fetching thread alone.
class BatchedFetch {
public:
    // Opens the cursor and fetches the first batch, so that a statement that
    // fails at once fails here. Throws DatabaseError with Firebird's message.
    BatchedFetch(Firebird::IAttachment& att, Firebird::ITransaction& tra, Firebird::IStatement& statement);
    ~BatchedFetch();
    BatchedFetch(const BatchedFetch&) = delete;
    BatchedFetch& operator=(const BatchedFetch&) = delete;

    fb::RowDecoder& decoder() { return decoder_; }
    Firebird::IAttachment& attachment() { return att_; }
    Firebird::ITransaction& transaction() { return tra_; }

    // Whether the first batch held every row.
    bool fetchedAll() const { return !more_; }

    // Hands every batch, the first included, to `consume` in order, then closes
    // the cursor. An exception thrown by `consume` or by a fetch stops both
    // threads and reaches the caller. Runs once.
    void run(const std::function<void(const RowBatch&)>& consume);

private:
    struct Batch;
    class Exchange;
    class Cursor;
    bool fill(Batch& b);

    Firebird::IAttachment& att_;
    Firebird::ITransaction& tra_;
    fb::Status st_;
    fb::RowDecoder decoder_;
    std::unique_ptr<Exchange> exchange_;
    std::unique_ptr<Cursor> cursor_;
    std::unique_ptr<Batch> first_;
    bool more_ = false;
};

} // namespace kestros::webserver
