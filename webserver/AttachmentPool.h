#pragma once

#include "data/fb/FbAttachment.h"
#include "webserver/StatementCache.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace kestros::webserver {

// What a request attaches with. All three together decide which attachments
// may serve it: one opened for other credentials never does, so a request
// cannot borrow an attachment that a correct password opened for someone else.
struct Credentials {
    std::string database;
    std::string user;
    std::string password;
};

struct PoolOptions {
    fb::AttachOptions base;           // charset and configuration lines; user and password come per request
    std::size_t maxIdlePerKey = 8;    // idle attachments kept for one set of credentials
    std::size_t maxIdle = 64;         // idle attachments kept in all
    std::chrono::seconds idleTimeout{60};
    StatementCacheOptions statements; // what each attachment keeps prepared
};

// One attachment and the statements it keeps prepared between requests,
// which go before it detaches.
struct PooledAttachment {
    explicit PooledAttachment(fb::Attachment att, StatementCacheOptions options)
        : attachment(std::move(att)), statements(options) {}
    fb::Attachment attachment;
    StatementCache statements;
};

// Keeps attachments for reuse between requests, keyed by the full credentials.
// An attachment serves one request at a time: it is leased out, and goes back
// to the pool when the lease ends unless the lease was told it is broken.
// Idle attachments older than the timeout are detached, and so are the idle
// ones of a database whose server broke a connection: after a restart they
// are all dead, and no request should have to find that out. A thread of the
// pool's own detaches the idle attachments that time out and frees the
// statements that outlive their lifetime, also when no request comes, so
// nothing the pool keeps holds a table longer than that. Thread-safe.
class AttachmentPool {
public:
    explicit AttachmentPool(PoolOptions options);
    ~AttachmentPool();
    AttachmentPool(const AttachmentPool&) = delete;
    AttachmentPool& operator=(const AttachmentPool&) = delete;

    class Lease {
    public:
        Lease(Lease&& o) noexcept;
        Lease& operator=(Lease&&) = delete;
        Lease(const Lease&) = delete;
        ~Lease();
        const fb::Attachment& attachment() const { return pooled_->attachment; }
        // The statements this attachment keeps; the request's own stays valid
        // while the lease lasts.
        StatementCache& statements() const { return pooled_->statements; }
        // False once moved from.
        bool held() const { return pooled_ != nullptr; }
        // The attachment is not to be used again (its connection broke), nor
        // are the idle ones to the same database.
        void discard();

    private:
        friend class AttachmentPool;
        Lease(AttachmentPool* pool, Credentials key, std::unique_ptr<PooledAttachment> pooled);
        AttachmentPool* pool_;
        Credentials key_;
        // On the heap, so that the request's statement stays where it is
        // while the lease moves.
        std::unique_ptr<PooledAttachment> pooled_;
        bool discarded_ = false;
    };

    // An idle attachment for these credentials, or a new one. Throws DatabaseError.
    Lease acquire(const Credentials& credentials);
    // Always a new attachment: Firebird checks the credentials now.
    Lease attachFresh(const Credentials& credentials);

    // The credentials that last opened each database, over the last ten
    // minutes at least (the idle timeout when longer), newest first: what a
    // health check opens again to tell whether this server still reaches
    // the databases it serves.
    std::vector<Credentials> recentlyOpened() const;

    std::size_t idleCount() const;
    std::uint64_t attachmentsMade() const;

    // Cancels what every leased attachment is running (Firebird then fails
    // that call, and its request rolls back): for a shutdown that cannot wait.
    void cancelActive();

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    using Clock = std::chrono::steady_clock;
    using Pooled = std::unique_ptr<PooledAttachment>;
    struct Idle {
        Pooled pooled;
        Clock::time_point since;
    };
    static Key keyOf(const Credentials& c) { return {c.database, c.user, c.password}; }
    void giveBack(const Credentials& key, Pooled pooled);
    // Takes out, in their order, the idle attachments `pick(key, idle)`
    // chooses, handing each to `take(key, idle)`.
    template <class Pick, class Take>
    void takeIdle(Pick pick, Take take);
    // Takes out the idle attachments of `database`; the caller detaches them without the lock.
    std::vector<Pooled> takeIdleOf(const std::string& database);
    // Takes expired idle attachments out; the caller detaches them without the lock.
    std::vector<Pooled> takeExpired(Clock::time_point now);
    // The sweeping thread: detaches what timed out and frees expired
    // statements of idle attachments, each taken out of the pool meanwhile.
    void sweep(std::stop_token stop);
    // When the sweeper next has something to do, for what is idle now.
    Clock::time_point nextSweep() const;
    Clock::time_point nextSweepOf(const Idle& idle) const;

    PoolOptions options_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::map<Key, std::vector<Idle>> idle_; // newest last
    std::size_t idleTotal_ = 0;
    std::set<Firebird::IAttachment*> leased_;
    struct Opened {
        Credentials credentials;
        Clock::time_point when;
    };
    void opened(const Credentials& c, Clock::time_point now); // under the lock
    std::map<std::string, Opened> opened_;                    // by database
    std::uint64_t made_ = 0;
    Clock::time_point plannedSweep_ = Clock::time_point::max();
    bool replan_ = false; // an attachment came back that needs the sweeper sooner
    std::jthread sweeper_; // last: it stops before the rest goes
};

} // namespace kestros::webserver
