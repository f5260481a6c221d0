/*
 * Queues jobs under one mutex and runs them outside it. A new job wakes a waiting thread or starts
 * another. Stopping lets the workers drain the queue before they return.
 */
#include "webserver/WorkerThreads.h"

#include <csignal>
#include <pthread.h>

namespace kestros::webserver {

WorkerThreads::~WorkerThreads() { join(); }

void WorkerThreads::run(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    // A woken thread counts as idle until it retakes the mutex, so the whole queue is compared:
    // one idle, two queued, 1 < 2 starts a thread.
    if (idle_ >= jobs_.size()) {
        wake_.notify_one();
        return;
    }
    threads_.emplace_back([this] { work(); });
}

void WorkerThreads::work() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
        --idle_;
        if (jobs_.empty())
            return; // stopping, nothing left
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        // Destroys the job's captures before the mutex is retaken.
        job = nullptr;
        lock.lock();
    }
}

void WorkerThreads::join() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
        // Workers need the mutex to finish, so they are joined after it is released.
        threads.swap(threads_);
    }
    for (std::thread& t : threads)
        t.join();
    std::lock_guard lock(mutex_);
    stopping_ = false; // usable again, for a server started anew
}

std::size_t WorkerThreads::threads() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

} // namespace kestros::webserver
