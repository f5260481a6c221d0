/*
 * Lends database attachments to one request at a time and keeps finished ones for later requests
 * with the same credentials. acquire() hands out an idle attachment or falls back to
 * attachFresh(), and the Lease it returns sends the attachment through giveBack() when it ends.
 * One mutex guards the idle lists, their total, the leased set and the sweeper's plan; attaching,
 * detaching and freeing expired statements happen outside it, so a slow database server does not
 * hold up the whole pool. The sweeper sleeps until the earliest deadline among the idle
 * attachments and is woken when a returned one brings a nearer deadline.
 */
#include "webserver/AttachmentPool.h"

#include "data/fb/DatabaseError.h"

#include <ibase.h>

#include <algorithm>

namespace kestros::webserver {

// The thread starts in the body, once every member is initialised, because sweep() uses the mutex,
// the idle lists and the options at once.
AttachmentPool::AttachmentPool(PoolOptions options) : options_(std::move(options)) {
    sweeper_ = std::jthread([this](std::stop_token stop) { sweep(stop); });
}

// The stop request also wakes a sweeper waiting on changed_, since that wait takes the stop token.
// A lease keeps a raw pointer to the pool and locks its mutex on ending, so leases must end before
// the pool does.
AttachmentPool::~AttachmentPool() {
    sweeper_.request_stop();
    sweeper_.join();
}

// Made with the pool's lock held, by a caller that has put the attachment in leased_.
AttachmentPool::Lease::Lease(AttachmentPool* pool, Credentials key, std::unique_ptr<PooledAttachment> pooled)
    : pool_(pool), key_(std::move(key)), pooled_(std::move(pooled)) {}

AttachmentPool::Lease::Lease(Lease&& o) noexcept
    : pool_(o.pool_), key_(std::move(o.key_)), pooled_(std::move(o.pooled_)), discarded_(o.discarded_) {
    // Without a pool pointer the moved-from lease returns early from its destructor, so the
    // attachment goes back once.
    o.pool_ = nullptr;
}

AttachmentPool::Lease::~Lease() {
    if (!pool_)
        return;
    {
        std::lock_guard lock(pool_->mutex_);
        // Must come before giveBack(): once idle, the attachment can be leased again at once, and
        // a later erase would remove the new lease's entry, hiding it from cancelActive().
        pool_->leased_.erase(pooled_->attachment.get());
    }
    if (discarded_ || !pooled_->attachment.isAttached())
        return; // its statements are freed and it detaches as it goes
    // Done while this lease is still the sole owner; after giveBack() another request may hold the
    // attachment.
    pooled_->statements.end();
    pool_->giveBack(key_, std::move(pooled_));
}

void AttachmentPool::Lease::discard() {
    discarded_ = true;
    if (!pool_)
        return;
    std::vector<Pooled> dead;
    {
        std::lock_guard lock(pool_->mutex_);
        // Matches on the database alone, so idle attachments of other users go too. Those leased
        // at the moment are not in idle_ and stay with their leases.
        dead = pool_->takeIdleOf(key_.database);
    }
    // `dead` detaches here, outside the lock; on a dead connection that fails at once.
}

AttachmentPool::Lease AttachmentPool::acquire(const Credentials& c) {
    std::vector<Pooled> expired;
    {
        std::lock_guard lock(mutex_);
        expired = takeExpired(Clock::now());
        auto it = idle_.find(keyOf(c));
        if (it != idle_.end() && !it->second.empty()) {
            // Reuses the newest, at the back, so the older ones can reach their timeout when load
            // falls: with three idle and one request at a time, the same one keeps serving and two
            // expire.
            Pooled pooled = std::move(it->second.back().pooled);
            it->second.pop_back();
            --idleTotal_;
            if (it->second.empty())
                idle_.erase(it);
            leased_.insert(pooled->attachment.get());
            opened(c, Clock::now());
            return Lease(this, c, std::move(pooled));
        }
    }
    expired.clear(); // detaches, outside the lock
    return attachFresh(c);
}

AttachmentPool::Lease AttachmentPool::attachFresh(const Credentials& c) {
    fb::AttachOptions o = options_.base;
    o.user = c.user;
    o.password = c.password;
    // Attaches before taking the lock; if it throws, nothing has been counted or registered.
    auto pooled = std::make_unique<PooledAttachment>(fb::Attachment::attach(c.database, o), options_.statements);
    std::lock_guard lock(mutex_);
    ++made_;
    leased_.insert(pooled->attachment.get());
    opened(c, Clock::now());
    return Lease(this, c, std::move(pooled));
}

namespace {
// Databases remembered for the health check; a server serving more checks
// the ones used last.
constexpr std::size_t kRememberedDatabases = 32;
} // namespace

// Keeps one entry per database, overwritten by its latest opening. When a 33rd database comes in,
// the one opened longest ago is dropped.
void AttachmentPool::opened(const Credentials& c, Clock::time_point now) {
    opened_.insert_or_assign(c.database, Opened{c, now});
    if (opened_.size() <= kRememberedDatabases)
        return;
    auto oldest = opened_.begin();
    for (auto it = opened_.begin(); it != opened_.end(); ++it)
        if (it->second.when < oldest->second.when)
            oldest = it;
    opened_.erase(oldest);
}

std::vector<Credentials> AttachmentPool::recentlyOpened() const {
    // With a 60 s idle timeout the window is ten minutes; with 3600 s it is an hour.
    const auto since = Clock::now() - std::max<Clock::duration>(std::chrono::minutes(10), options_.idleTimeout);
    std::vector<const Opened*> recent;
    std::lock_guard lock(mutex_);
    for (const auto& [database, o] : opened_)
        if (o.when >= since)
            recent.push_back(&o);
    std::sort(recent.begin(), recent.end(), [](const Opened* a, const Opened* b) { return a->when > b->when; });
    std::vector<Credentials> out;
    // The pointers lead into opened_, so the credentials are copied out while the lock is still
    // held.
    for (const Opened* o : recent)
        out.push_back(o->credentials);
    return out;
}

void AttachmentPool::giveBack(const Credentials& c, Pooled pooled) {
    std::vector<Pooled> drop;
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        drop = takeExpired(now);
        auto& list = idle_[keyOf(c)];
        // Expired attachments have already left the counts here, so they do not take the place of
        // this one.
        if (list.size() >= options_.maxIdlePerKey || idleTotal_ >= options_.maxIdle) {
            drop.push_back(std::move(pooled));
            // operator[] may just have created this list; an empty one is not left behind in the
            // map.
            if (list.empty())
                idle_.erase(keyOf(c));
        } else {
            list.push_back(Idle{std::move(pooled), now});
            ++idleTotal_;
            // If the sweeper plans to wake in 50 s and this attachment holds a statement expiring
            // in 20 s, it is woken to plan again; a later deadline needs no wake-up.
            if (nextSweepOf(list.back()) < plannedSweep_) {
                replan_ = true;
                changed_.notify_one();
            }
        }
    }
    // `drop` detaches here, outside the lock: a detach is a network round trip.
}

template <class Pick, class Take>
void AttachmentPool::takeIdle(Pick pick, Take take) {
    // Compacts each list in place. From a, b, c with b picked, c moves to index 1, keep ends at 2,
    // idleTotal_ drops by one and resize() cuts the emptied tail. The order, newest last,
    // survives.
    for (auto it = idle_.begin(); it != idle_.end();) {
        auto& list = it->second;
        std::size_t keep = 0;
        for (auto& idle : list) {
            if (pick(it->first, idle))
                take(it->first, std::move(idle));
            else
                list[keep++] = std::move(idle);
        }
        idleTotal_ -= list.size() - keep;
        list.resize(keep);
        it = list.empty() ? idle_.erase(it) : std::next(it);
    }
}

std::vector<AttachmentPool::Pooled> AttachmentPool::takeExpired(Clock::time_point now) {
    std::vector<Pooled> out;
    takeIdle([&](const Key&, const Idle& idle) { return now - idle.since >= options_.idleTimeout; },
             [&](const Key&, Idle&& idle) { out.push_back(std::move(idle.pooled)); });
    return out;
}

std::vector<AttachmentPool::Pooled> AttachmentPool::takeIdleOf(const std::string& database) {
    std::vector<Pooled> out;
    takeIdle([&](const Key& key, const Idle&) { return std::get<0>(key) == database; },
             [&](const Key&, Idle&& idle) { out.push_back(std::move(idle.pooled)); });
    return out;
}

AttachmentPool::Clock::time_point AttachmentPool::nextSweepOf(const Idle& idle) const {
    return std::min(idle.since + options_.idleTimeout, idle.pooled->statements.nextExpiry());
}

AttachmentPool::Clock::time_point AttachmentPool::nextSweep() const {
    Clock::time_point first = Clock::time_point::max();
    for (const auto& [key, list] : idle_)
        for (const Idle& idle : list)
            first = std::min(first, nextSweepOf(idle));
    return first;
}

void AttachmentPool::sweep(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        plannedSweep_ = nextSweep();
        replan_ = false;
        // Never an endless wait: a far deadline is the same as none.
        const Clock::time_point until = std::min(plannedSweep_, Clock::now() + std::chrono::hours(1));
        // Releases the lock while waiting. Setting replan_ under the lock keeps a wake-up from
        // being lost between planning and waiting.
        changed_.wait_until(lock, stop, until, [this] { return replan_; });
        const Clock::time_point now = Clock::now();
        // Waking early, through replan_ or the one-hour cap, only leads to a new plan.
        if (stop.stop_requested() || now < plannedSweep_)
            continue;
        // Goes first, so an attachment that is itself past its timeout is detached rather than put
        // back after its statements are freed.
        std::vector<Pooled> expired = takeExpired(now);
        // Idle attachments with statements past their lifetime leave the pool
        // while those are freed (round trips, made without the lock).
        std::vector<std::pair<Key, Idle>> stale;
        takeIdle([&](const Key&, const Idle& idle) { return idle.pooled->statements.nextExpiry() <= now; },
                 [&](const Key& key, Idle&& idle) { stale.emplace_back(key, std::move(idle)); });
        lock.unlock();
        expired.clear();
        for (auto& [key, idle] : stale)
            idle.pooled->statements.freeExpired(now);
        lock.lock();
        std::vector<Pooled> surplus; // the pool filled up meanwhile
        for (auto& [key, idle] : stale) {
            auto& list = idle_[key];
            if (list.size() >= options_.maxIdlePerKey || idleTotal_ >= options_.maxIdle) {
                surplus.push_back(std::move(idle.pooled));
                if (list.empty())
                    idle_.erase(key);
                continue;
            }
            // Others may have come back while the lock was released, so the place is found by
            // time: an attachment idle since second 10 goes between those of 5 and 12. It keeps
            // its old `since`, so freeing statements does not extend its timeout.
            const auto at = std::upper_bound(list.begin(), list.end(), idle.since,
                                             [](Clock::time_point t, const Idle& i) { return t < i.since; });
            list.insert(at, std::move(idle));
            ++idleTotal_;
        }
        if (!surplus.empty()) {
            lock.unlock();
            surplus.clear();
            lock.lock();
        }
    }
}

void AttachmentPool::cancelActive() {
    std::lock_guard lock(mutex_); // a lease cannot end, and detach, meanwhile
    for (Firebird::IAttachment* att : leased_) {
        // Caught per attachment, so a failure on one does not keep the rest from being cancelled.
        try {
            fb::Status st;
            att->cancelOperation(&st, fb_cancel_raise);
        } catch (const DatabaseError&) {
            // Nothing was running on it, or its connection is gone already.
        }
    }
}

std::size_t AttachmentPool::idleCount() const {
    std::lock_guard lock(mutex_);
    return idleTotal_;
}

std::uint64_t AttachmentPool::attachmentsMade() const {
    std::lock_guard lock(mutex_);
    return made_;
}

} // namespace kestros::webserver
