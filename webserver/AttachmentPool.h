#pragma once

#include "data/fb/FbAttachment.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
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
};

// Keeps attachments for reuse between requests, keyed by the full credentials.
// An attachment serves one request at a time: it is leased out, and goes back
// to the pool when the lease ends unless the lease was told it is broken.
// Idle attachments older than the timeout are detached, and so are the idle
// ones of a database whose server broke a connection: after a restart they
// are all dead, and no request should have to find that out. Thread-safe.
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
        const fb::Attachment& attachment() const { return attachment_; }
        // The attachment is not to be used again (its connection broke), nor
        // are the idle ones to the same database.
        void discard();

    private:
        friend class AttachmentPool;
        Lease(AttachmentPool* pool, Credentials key, fb::Attachment att);
        AttachmentPool* pool_;
        Credentials key_;
        fb::Attachment attachment_;
        bool discarded_ = false;
    };

    // An idle attachment for these credentials, or a new one. Throws DatabaseError.
    Lease acquire(const Credentials& credentials);
    // Always a new attachment: Firebird checks the credentials now.
    Lease attachFresh(const Credentials& credentials);

    std::size_t idleCount() const;
    std::uint64_t attachmentsMade() const;

    // Cancels what every leased attachment is running (Firebird then fails
    // that call, and its request rolls back): for a shutdown that cannot wait.
    void cancelActive();

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    struct Idle {
        fb::Attachment attachment;
        std::chrono::steady_clock::time_point since;
    };
    static Key keyOf(const Credentials& c) { return {c.database, c.user, c.password}; }
    void giveBack(const Credentials& key, fb::Attachment att);
    // Takes out the idle attachments of `database`; the caller detaches them without the lock.
    std::vector<fb::Attachment> takeIdleOf(const std::string& database);
    // Takes expired idle attachments out; the caller detaches them without the lock.
    std::vector<fb::Attachment> takeExpired(std::chrono::steady_clock::time_point now);

    PoolOptions options_;
    mutable std::mutex mutex_;
    std::map<Key, std::vector<Idle>> idle_; // newest last
    std::size_t idleTotal_ = 0;
    std::set<Firebird::IAttachment*> leased_;
    std::uint64_t made_ = 0;
};

} // namespace kestros::webserver
