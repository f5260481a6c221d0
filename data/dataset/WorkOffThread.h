#pragma once

#include "data/table/RowProgress.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestros {

// Pieces of work that run at once, each on a thread of its own, while the
// thread that started them (the window's) waits in short slices and can keep
// its window painted in between. A piece reports the rows it has fetched so
// far through the progress it is given; an error it raises ends that piece
// alone, and its message is kept for the caller.
//
// Started by the constructor; the destructor waits for every piece. The
// calls below are for the starting thread.
class WorkOffThread {
public:
    using Piece = std::function<void(std::size_t index, const RowProgress& progress)>;

    WorkOffThread(std::size_t pieces, Piece work);
    ~WorkOffThread();
    WorkOffThread(const WorkOffThread&) = delete;
    WorkOffThread& operator=(const WorkOffThread&) = delete;

    // Waits at most `slice`; true once every piece has ended.
    bool waitFor(std::chrono::milliseconds slice);
    // Waits for the end, calling `meanwhile` with the rows told so far after
    // every slice.
    void waitAll(std::chrono::milliseconds slice, const std::function<void(std::size_t rowsSoFar)>& meanwhile);

    // The rows every piece has told so far, together.
    std::size_t rowsSoFar() const;
    // Once ended: the message of the error piece `index` raised; empty when
    // it raised none.
    const std::string& failure(std::size_t index) const { return failures_.at(index); }

private:
    std::vector<std::string> failures_;
    std::unique_ptr<std::atomic<std::size_t>[]> rows_;
    std::size_t pieces_;
    std::mutex mutex_;
    std::condition_variable ended_;
    std::size_t running_;
    std::vector<std::jthread> threads_;
};

} // namespace kestros
