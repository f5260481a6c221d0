#include "webserver/RowFetcher.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace kestros::webserver {
namespace {

// Rows per hand-over between the threads: large enough that the hand-over costs
// nothing, small enough that the second thread starts early and little memory waits.
constexpr std::size_t kBatchRows = 4096;
constexpr std::size_t kBatches = 3;

} // namespace

// Left uninitialised on purpose: a one-row result touches one page of it, not
// megabytes, which matters when the server answers thousands of small selects.
struct BatchedFetch::Batch {
    explicit Batch(std::size_t bytes) : data(new unsigned char[bytes]) {}
    std::unique_ptr<unsigned char[]> data;
    std::size_t rows = 0;
};

// Batches travel from the fetching thread to the consuming one and back empty.
class BatchedFetch::Exchange {
public:
    explicit Exchange(std::size_t messageLength) : batchBytes_(messageLength * kBatchRows) {}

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

// Closed explicitly when every row is in, so that a failure to close is
// reported; a cursor left open by a failure is released quietly.
class BatchedFetch::Cursor {
public:
    explicit Cursor(Firebird::IResultSet* cursor) : cursor_(cursor) {}
    Firebird::IResultSet& get() const { return *cursor_.get(); }
    bool isOpen() const { return static_cast<bool>(cursor_); }
    void close(fb::Status& st) {
        cursor_->close(&st); // releases the interface on success
        cursor_.releaseOwnership();
    }

private:
    fb::Ref<Firebird::IResultSet> cursor_;
};

BatchedFetch::BatchedFetch(Firebird::IAttachment& att, Firebird::ITransaction& tra, Firebird::IStatement& statement)
    : att_(att), tra_(tra), decoder_(st_, statement),
      exchange_(std::make_unique<Exchange>(decoder_.messageLength())),
      cursor_(std::make_unique<Cursor>(statement.openCursor(&st_, &tra, nullptr, nullptr, decoder_.metadata(), 0))),
      first_(exchange_->takeFree()) {
    more_ = fill(*first_);
}

BatchedFetch::~BatchedFetch() = default;

bool BatchedFetch::fill(Batch& b) {
    const unsigned length = decoder_.messageLength();
    while (b.rows < kBatchRows) {
        if (cursor_->get().fetchNext(&st_, b.data.get() + b.rows * length) != Firebird::IStatus::RESULT_OK)
            return false;
        ++b.rows;
    }
    return true;
}

void BatchedFetch::run(const std::function<void(const RowBatch&)>& consume) {
    const unsigned length = decoder_.messageLength();
    const auto view = [length](const Batch& b) { return RowBatch{b.data.get(), b.rows, length}; };
    std::unique_ptr<Batch> first = std::move(first_);
    if (!first)
        return; // ran before

    if (!more_ || decoder_.hasBlobs()) {
        consume(view(*first));
        while (more_) {
            first->rows = 0;
            more_ = fill(*first);
            consume(view(*first));
        }
        cursor_->close(st_);
        return;
    }

    // Only the consuming thread calls `consume` until it is joined.
    std::thread consuming([&] {
        try {
            while (auto b = exchange_->takeFull()) {
                consume(view(*b));
                exchange_->giveFree(std::move(b));
            }
        } catch (...) {
            exchange_->fail(std::current_exception());
        }
    });
    try {
        exchange_->giveFull(std::move(first));
        while (more_) {
            std::unique_ptr<Batch> b = exchange_->takeFree();
            if (!b)
                break; // the consumer failed; its error is raised below
            more_ = fill(*b);
            exchange_->giveFull(std::move(b));
        }
    } catch (...) {
        exchange_->finish();
        consuming.join();
        throw;
    }
    exchange_->finish();
    consuming.join();
    if (auto e = exchange_->failure())
        std::rethrow_exception(e);
    cursor_->close(st_);
}

} // namespace kestros::webserver
