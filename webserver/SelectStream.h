#pragma once

#include "data/fb/FbStatement.h"
#include "data/fb/FbStatus.h"
#include "data/fb/FbTransaction.h"
#include "webserver/AttachmentPool.h"
#include "webserver/Reply.h"
#include "webserver/RowFetcher.h"

#include <cstddef>
#include <memory>
#include <string>

namespace kestros::webserver {

// A query's answer in the streamed form of the result packet, sent while its
// rows are still being fetched - zlib-compressed on the way when asked for - so
// that on a large result the module has most rows loaded by the time the last
// one leaves Firebird, and the server never holds more than a few blocks. The first batch is fetched
// on construction, so a statement that fails at once still answers the plain
// error page; a failure after the headers went out ends the stream with the
// error page as its failure report. The stream owns the lease, transaction and
// statement it runs on: dropped unfinished, it rolls back and gives the
// attachment back (or discards it, when its connection broke).
class SelectStream final : public ReplyStream {
public:
    // Throws DatabaseError when the cursor cannot be opened or its first rows
    // cannot be fetched.
    // compressionLevel: zlib's 1 to 9, or 0 for a plain body.
    SelectStream(AttachmentPool::Lease lease, fb::Transaction transaction, fb::Statement statement,
                 int compressionLevel);
    ~SelectStream() override;

    // Whether every row is already in; wholeBody() then gives the body at once.
    bool fetchedAll() const { return fetch_->fetchedAll(); }
    // The complete body of a result that was fetched whole. Throws DatabaseError.
    std::string wholeBody();

    bool writeTo(const std::function<bool(std::string_view)>& write) override;
    std::string outcome() const override { return outcome_; }
    std::size_t rows() const override { return rows_; }

private:
    class Body;
    // Fetches, encodes and sends every block, then the row count; throws on failure.
    void stream(Body& body);

    // Declared in the order they depend on each other: the fetch (and its
    // cursor) goes first, the lease last.
    AttachmentPool::Lease lease_;
    fb::Transaction transaction_;
    fb::Statement statement_;
    std::unique_ptr<BatchedFetch> fetch_;
    int level_;
    std::size_t rows_ = 0;
    std::string outcome_;
};

} // namespace kestros::webserver
