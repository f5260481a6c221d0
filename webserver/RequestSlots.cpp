/*
 * Shares a fixed number of slots among connections under one mutex: acquire takes one, clientWait
 * lends it out and takes one back, and release returns it when the last Slot copy goes. After
 * close, waits end without taking a slot.
 */
#include "webserver/RequestSlots.h"

namespace kestros::webserver {

RequestSlots::Slot RequestSlots::acquire(const std::string& connection) {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return free_ > 0 || closed_; });
    if (closed_)
        return nullptr;
    --free_;
    holders_[connection] = false;
    // The Slot's pointer is this object itself, and its deleter only calls release, so the
    // RequestSlots must outlive every Slot.
    return Slot(this, [connection](void* self) { static_cast<RequestSlots*>(self)->release(connection); });
}

void RequestSlots::release(const std::string& connection) {
    {
        std::lock_guard lock(mutex_);
        const auto it = holders_.find(connection);
        const bool lent = it != holders_.end() && it->second;
        if (it != holders_.end())
            holders_.erase(it);
        if (lent)
            return; // given back when the wait began
        ++free_;
    }
    freed_.notify_one();
}

void RequestSlots::clientWait(const std::string& connection, bool waiting) {
    std::unique_lock lock(mutex_);
    const auto it = holders_.find(connection);
    // A repeated call with the same value stops here, so one slot is never counted free twice.
    if (it == holders_.end() || it->second == waiting)
        return;
    if (waiting) {
        it->second = true;
        ++free_;
        lock.unlock();
        freed_.notify_one();
        return;
    }
    freed_.wait(lock, [this] { return free_ > 0 || closed_; });
    if (closed_)
        return; // goes on without one, to be cut by the shutdown
    --free_;
    holders_[connection] = false;
}

void RequestSlots::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    freed_.notify_all();
}

} // namespace kestros::webserver
