#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace kestros::webserver {

// How many requests do database work at once (--threads). A request holds its
// slot from the moment its body is in until its reply is written - a streamed
// reply keeps it while it streams - so the connections waiting for a client,
// however many, never take a database's capacity.
class RequestSlots {
public:
    explicit RequestSlots(std::size_t count) : free_(count) {}

    // Held while it lives; the slot is free again when the last copy goes.
    using Slot = std::shared_ptr<void>;
    // Waits for a free slot; an empty Slot once the server is closing.
    Slot acquire();
    // Wakes every waiter with an empty Slot, now and from now on.
    void close();

private:
    void release();

    std::mutex mutex_;
    std::condition_variable freed_;
    std::size_t free_;
    bool closed_ = false;
};

} // namespace kestros::webserver
