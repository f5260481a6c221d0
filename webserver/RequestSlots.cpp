/*
 * A counting gate: acquire takes from the free count or waits, and the handle's deleter gives back
 * through release.
 */
#include "webserver/RequestSlots.h"

namespace kestros::webserver {

RequestSlots::Slot RequestSlots::acquire() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return free_ > 0 || closed_; });
    // Tested before the count, so closing refuses even when slots are free.
    if (closed_)
        return nullptr;
    --free_;
    return Slot(this, [](void* self) { static_cast<RequestSlots*>(self)->release(); });
}

void RequestSlots::release() {
    {
        std::lock_guard lock(mutex_);
        ++free_;
    }
    freed_.notify_one();
}

void RequestSlots::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    freed_.notify_all();
}

} // namespace kestros::webserver
