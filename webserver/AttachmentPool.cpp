/*
 * Lends database attachments to requests and keeps the returned ones for reuse under their full
 * credentials. acquire takes an idle one or attaches anew; the lease's destructor hands it back
 * unless it was discarded or is detached. One mutex guards the idle lists, their total and the
 * leased set, and idle attachments leaving the pool are moved into local vectors so that they
 * detach after it is released.
 */
#include "webserver/AttachmentPool.h"

#include "data/fb/DatabaseError.h"

#include <ibase.h>

namespace kestros::webserver {

AttachmentPool::AttachmentPool(PoolOptions options) : options_(std::move(options)) {}

// A lease keeps a plain pointer to the pool, so each one must have ended before this runs.
AttachmentPool::~AttachmentPool() = default;

// Made with the pool's lock held, by a caller that has put `att` in leased_.
AttachmentPool::Lease::Lease(AttachmentPool* pool, Credentials key, fb::Attachment att)
    : pool_(pool), key_(std::move(key)), attachment_(std::move(att)) {}

AttachmentPool::Lease::Lease(Lease&& o) noexcept
    : pool_(o.pool_), key_(std::move(o.key_)), attachment_(std::move(o.attachment_)), discarded_(o.discarded_) {
    // Without a pool the moved-from lease's destructor does nothing, so the attachment is given
    // back once.
    o.pool_ = nullptr;
}

AttachmentPool::Lease::~Lease() {
    if (!pool_)
        return;
    {
        std::lock_guard lock(pool_->mutex_);
        // Erased before the attachment can detach, so cancelActive does not meet a dead pointer.
        // The lock must end before giveBack, which takes the same non-recursive mutex.
        pool_->leased_.erase(attachment_.get());
    }
    if (!discarded_ && attachment_.isAttached())
        pool_->giveBack(key_, std::move(attachment_));
    // Otherwise the attachment detaches as it goes.
}

void AttachmentPool::Lease::discard() {
    discarded_ = true;
    if (!pool_)
        return;
    std::vector<fb::Attachment> dead;
    {
        std::lock_guard lock(pool_->mutex_);
        dead = pool_->takeIdleOf(key_.database);
    }
    // `dead` detaches here, outside the lock; on a dead connection that fails at once.
}

AttachmentPool::Lease AttachmentPool::acquire(const Credentials& c) {
    std::vector<fb::Attachment> expired;
    {
        std::lock_guard lock(mutex_);
        // Expired ones go first, so the one picked below is still within its timeout.
        expired = takeExpired(std::chrono::steady_clock::now());
        auto it = idle_.find(keyOf(c));
        if (it != idle_.end() && !it->second.empty()) {
            fb::Attachment att = std::move(it->second.back().attachment);
            it->second.pop_back();
            --idleTotal_;
            if (it->second.empty())
                idle_.erase(it);
            leased_.insert(att.get());
            return Lease(this, c, std::move(att));
        }
    }
    expired.clear(); // detaches, outside the lock
    return attachFresh(c);
}

AttachmentPool::Lease AttachmentPool::attachFresh(const Credentials& c) {
    fb::AttachOptions o = options_.base;
    o.user = c.user;
    o.password = c.password;
    // Attaching can be slow or throw, so it comes before the lock and the bookkeeping.
    fb::Attachment att = fb::Attachment::attach(c.database, o);
    std::lock_guard lock(mutex_);
    ++made_;
    leased_.insert(att.get());
    return Lease(this, c, std::move(att));
}

void AttachmentPool::giveBack(const Credentials& c, fb::Attachment att) {
    std::vector<fb::Attachment> drop;
    {
        std::lock_guard lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        // Must come before the lookup below: it erases emptied map entries, which could leave
        // `list` dangling.
        drop = takeExpired(now);
        auto& list = idle_[keyOf(c)];
        if (list.size() >= options_.maxIdlePerKey || idleTotal_ >= options_.maxIdle) {
            drop.push_back(std::move(att));
            // The lookup may just have created this list; an empty one must not stay in the map.
            if (list.empty())
                idle_.erase(keyOf(c));
        } else {
            list.push_back(Idle{std::move(att), now});
            ++idleTotal_;
        }
    }
    // `drop` detaches here, outside the lock: a detach is a network round trip.
}

std::vector<fb::Attachment> AttachmentPool::takeExpired(std::chrono::steady_clock::time_point now) {
    std::vector<fb::Attachment> out;
    for (auto it = idle_.begin(); it != idle_.end();) {
        auto& list = it->second;
        std::size_t keep = 0;
        for (auto& idle : list) {
            if (now - idle.since >= options_.idleTimeout)
                out.push_back(std::move(idle.attachment));
            else
                list[keep++] = std::move(idle);
        }
        // Keeps idleTotal_ equal to the sum of the list sizes: five entries with three kept take
        // off two.
        idleTotal_ -= list.size() - keep;
        list.resize(keep);
        it = list.empty() ? idle_.erase(it) : std::next(it);
    }
    return out;
}

std::vector<fb::Attachment> AttachmentPool::takeIdleOf(const std::string& database) {
    std::vector<fb::Attachment> out;
    for (auto it = idle_.begin(); it != idle_.end();) {
        // Only the database is compared, so the idle ones of every user go.
        if (std::get<0>(it->first) != database) {
            ++it;
            continue;
        }
        for (Idle& idle : it->second)
            out.push_back(std::move(idle.attachment));
        idleTotal_ -= it->second.size();
        it = idle_.erase(it);
    }
    return out;
}

void AttachmentPool::cancelActive() {
    std::lock_guard lock(mutex_); // a lease cannot end, and detach, meanwhile
    for (Firebird::IAttachment* att : leased_) {
        // Caught per attachment, so one failure does not stop the rest from being cancelled.
        try {
            fb::Status st;
            att->cancelOperation(&st, fb_cancel_raise);
        } catch (const DatabaseError&) {
            // Nothing was running on it, or its connection is gone already.
        }
    }
}

// Expiry runs only in acquire and giveBack, so this can count attachments already past their
// timeout.
std::size_t AttachmentPool::idleCount() const {
    std::lock_guard lock(mutex_);
    return idleTotal_;
}

std::uint64_t AttachmentPool::attachmentsMade() const {
    std::lock_guard lock(mutex_);
    return made_;
}

} // namespace kestros::webserver
