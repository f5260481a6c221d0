#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace kestros {

// The threads a long piece of in-memory work may use: the machine's cores, up
// to eight (past that the memory, not the cores, sets the pace), and one for
// work too small to be worth a thread.
inline unsigned workThreads(std::size_t items, std::size_t itemsPerThread) {
    const unsigned cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    return static_cast<unsigned>(std::clamp<std::size_t>(items / std::max<std::size_t>(1, itemsPerThread), 1, cores));
}

// Runs work(i) for every i below `count` on `threads` threads, the caller's
// among them, each taking the next i as it finishes the last; returns when all
// are done. The first exception thrown is rethrown then; the other threads
// stop taking work.
template <typename Work> void forEachInParallel(std::size_t count, unsigned threads, const Work& work) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto run = [&] {
        for (std::size_t i; !failed && (i = next++) < count;) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                if (!failure)
                    failure = std::current_exception();
                failed = true;
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (unsigned t = 1; t < std::min<std::size_t>(threads, count); ++t)
            helpers.emplace_back(run);
        run();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace kestros
