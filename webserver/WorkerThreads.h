#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kestros::webserver {

// Threads for jobs that may wait a long time on a client (one a connection):
// a job never waits for another to finish, since a thread is started whenever
// none is free; finished threads wait for the next job. How many jobs run at
// once is for the caller to bound. SIGPIPE is blocked on these threads, so a
// client that hangs up makes a write fail instead of ending the process.
class WorkerThreads {
public:
    WorkerThreads() = default;
    ~WorkerThreads(); // join()
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    void run(std::function<void()> job);
    // Lets the jobs given so far finish, then ends every thread.
    void join();
    std::size_t threads() const;

private:
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace kestros::webserver
