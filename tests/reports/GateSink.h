/*
 * Lets a test stop a worker thread at a known point, act while it waits, and let it go on. The
 * gate works once: its two flags share a mutex and are never cleared, so a release that comes
 * before the hold lets the worker straight through. The sink counts its calls under a second mutex
 * and enters the gate at the chosen page.
 */
#pragma once

#include "reports/engine/ReportPreparation.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace kestros::test {

// A worker thread held at one point (holdHere) until the test lets it go.
class Gate {
public:
    void holdHere() {
        std::unique_lock lock(mutex_);
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
    }
    void waitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return held_; });
    }
    void release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
};

// Holds the preparing thread at one page until the test lets it go.
class GateSink final : public reports::PageSink {
public:
    explicit GateSink(std::size_t holdAt) : holdAt_(holdAt) {}

    void pageAdded(const reports::PreparedReport&, std::size_t pageIndex) override {
        {
            const std::lock_guard lock(mutex_);
            ++added_;
        }
        // Entered after the lock is given up, so the test can call added() while the worker is
        // held; under the lock that call would block until the release.
        if (pageIndex == holdAt_)
            gate_.holdHere();
    }
    void finished(const reports::PreparedReport&) override {
        const std::lock_guard lock(mutex_);
        ++finished_;
    }

    void waitUntilHeld() { gate_.waitUntilHeld(); }
    void release() { gate_.release(); }
    std::size_t added() {
        const std::lock_guard lock(mutex_);
        return added_;
    }
    int finishedCalls() {
        const std::lock_guard lock(mutex_);
        return finished_;
    }

private:
    std::size_t holdAt_;
    Gate gate_;
    std::mutex mutex_;
    std::size_t added_ = 0;
    int finished_ = 0;
};

} // namespace kestros::test
