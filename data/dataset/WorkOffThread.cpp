/*
 * Runs each piece on its own thread and lets the starter wait in slices while reading progress.
 * Row counts travel through one atomic per piece; failures and the count of running pieces change
 * under mutex_, and ended_ wakes the waiter.
 */
#include "data/dataset/WorkOffThread.h"

#include <exception>

namespace kestros {

WorkOffThread::WorkOffThread(std::size_t pieces, Piece work)
    : failures_(pieces), rows_(std::make_unique<std::atomic<std::size_t>[]>(pieces)), pieces_(pieces),
      running_(pieces) {
    threads_.reserve(pieces);
    for (std::size_t i = 0; i < pieces; ++i) {
        threads_.emplace_back([this, i, work] {
            std::string failure;
            try {
                work(i, [this, i](std::size_t rows) { rows_[i].store(rows, std::memory_order_relaxed); });
            } catch (const std::exception& e) {
                failure = e.what();
                // An empty message would read as success, so a text is put in its place.
                if (failure.empty())
                    failure = "erro sem descrição";
            } catch (...) {
                failure = "erro sem descrição";
            }
            // The message is stored under the same lock as the countdown, so a waiter that sees
            // running_ at 0 also sees every failure.
            const std::lock_guard lock(mutex_);
            failures_[i] = std::move(failure);
            --running_;
            ended_.notify_all();
        });
    }
}

// threads_ is declared last and so destroyed first: the mutex, counters and messages outlive the
// pieces using them.
WorkOffThread::~WorkOffThread() = default; // the threads are joined as they go

bool WorkOffThread::waitFor(std::chrono::milliseconds slice) {
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, slice, [this] { return running_ == 0; });
}

void WorkOffThread::waitAll(std::chrono::milliseconds slice,
                            const std::function<void(std::size_t rowsSoFar)>& meanwhile) {
    while (!waitFor(slice))
        if (meanwhile)
            meanwhile(rowsSoFar());
}

std::size_t WorkOffThread::rowsSoFar() const {
    std::size_t total = 0;
    for (std::size_t i = 0; i < pieces_; ++i)
        total += rows_[i].load(std::memory_order_relaxed);
    return total;
}

} // namespace kestros
