#include "webserver/RowFetcher.h"

#include "webserver/PacketCompressor.h"
#include "data/fb/FbRowDecoder.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace kestros::webserver {
namespace {

// Rows per hand-over between the threads: large enough that the hand-over costs
// nothing, small enough that the decoder starts early and little memory waits.
constexpr std::size_t kBatchRows = 4096;
constexpr std::size_t kBatches = 3;

// Left uninitialised on purpose: a one-row result touches one page of it, not
// megabytes, which matters when the server answers thousands of small selects.
struct Batch {
    explicit Batch(std::size_t bytes) : data(new unsigned char[bytes]) {}
    std::unique_ptr<unsigned char[]> data;
    std::size_t rows = 0;
};

// Batches travel from the fetching thread to the decoding one and back empty.
class BatchExchange {
public:
    explicit BatchExchange(std::size_t messageLength) : batchBytes_(messageLength * kBatchRows) {}

    std::unique_ptr<Batch> takeFree() {
        std::unique_lock lock(mutex_);
        if (free_.empty() && made_ < kBatches) {
            ++made_;
            return std::make_unique<Batch>(batchBytes_);
        }
        changed_.wait(lock, [&] { return !free_.empty() || failed_; });
        if (failed_)
            return nullptr;
        auto b = std::move(free_.front());
        free_.pop_front();
        return b;
    }
    void giveFull(std::unique_ptr<Batch> b) {
        std::lock_guard lock(mutex_);
        full_.push_back(std::move(b));
        changed_.notify_all();
    }
    void finish() {
        std::lock_guard lock(mutex_);
        done_ = true;
        changed_.notify_all();
    }
    // nullptr when everything was handed over and the fetch is done.
    std::unique_ptr<Batch> takeFull() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !full_.empty() || done_; });
        if (full_.empty())
            return nullptr;
        auto b = std::move(full_.front());
        full_.pop_front();
        return b;
    }
    void giveFree(std::unique_ptr<Batch> b) {
        std::lock_guard lock(mutex_);
        b->rows = 0;
        free_.push_back(std::move(b));
        changed_.notify_all();
    }
    void fail(std::exception_ptr e) {
        std::lock_guard lock(mutex_);
        failure_ = std::move(e);
        failed_ = true;
        changed_.notify_all();
    }
    std::exception_ptr failure() {
        std::lock_guard lock(mutex_);
        return failure_;
    }

private:
    const std::size_t batchBytes_;
    std::size_t made_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Batch>> free_, full_;
    bool done_ = false;
    bool failed_ = false;
    std::exception_ptr failure_;
};

class CursorCloser {
public:
    explicit CursorCloser(Firebird::IResultSet* cursor) : cursor_(cursor) {}
    ~CursorCloser() = default;
    Firebird::IResultSet* get() const { return cursor_.get(); }
    void close(fb::Status& st) {
        cursor_->close(&st); // releases the interface on success
        cursor_.releaseOwnership();
    }

private:
    fb::Ref<Firebird::IResultSet> cursor_;
};

// Fills a batch from the cursor; false once the cursor has no more rows.
bool fill(fb::Status& st, Firebird::IResultSet& cursor, Batch& b, unsigned length) {
    while (b.rows < kBatchRows) {
        if (cursor.fetchNext(&st, b.data.get() + b.rows * length) != Firebird::IStatus::RESULT_OK)
            return false;
        ++b.rows;
    }
    return true;
}

} // namespace

TableData fetchAllRows(Firebird::IAttachment& att, Firebird::ITransaction& tra, Firebird::IStatement& statement,
                       PacketCompressor* compressor) {
    fb::Status st;
    fb::RowDecoder decoder(st, statement);
    TableData table = decoder.emptyTable();
    const unsigned length = decoder.messageLength();
    CursorCloser cursor(statement.openCursor(&st, &tra, nullptr, nullptr, decoder.metadata(), 0));

    const auto decode = [&](const Batch& b) {
        for (std::size_t r = 0; r < b.rows; ++r)
            decoder.appendRow(b.data.get() + r * length, table, att, tra);
        if (compressor)
            compressor->update(table);
    };

    BatchExchange exchange(length);
    std::unique_ptr<Batch> first = exchange.takeFree();
    bool more = fill(st, *cursor.get(), *first, length);
    if (!more || decoder.hasBlobs()) {
        decode(*first);
        while (more) {
            first->rows = 0;
            more = fill(st, *cursor.get(), *first, length);
            decode(*first);
        }
        cursor.close(st);
        return table;
    }

    // Only the decoder thread touches `table` and the compressor until it is joined.
    std::thread decoding([&] {
        try {
            while (auto b = exchange.takeFull()) {
                decode(*b);
                exchange.giveFree(std::move(b));
            }
        } catch (...) {
            exchange.fail(std::current_exception());
        }
    });
    try {
        exchange.giveFull(std::move(first));
        while (more) {
            std::unique_ptr<Batch> b = exchange.takeFree();
            if (!b)
                break; // the decoder failed; its error is raised below
            more = fill(st, *cursor.get(), *b, length);
            exchange.giveFull(std::move(b));
        }
    } catch (...) {
        exchange.finish();
        decoding.join();
        throw;
    }
    exchange.finish();
    decoding.join();
    if (auto e = exchange.failure())
        std::rethrow_exception(e);
    cursor.close(st);
    return table;
}

} // namespace kestros::webserver
