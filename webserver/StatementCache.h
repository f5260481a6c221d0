#pragma once

#include "data/fb/FbAttachment.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace kestros::webserver {

struct StatementCacheOptions {
    std::size_t capacity = 16; // statements kept between requests; 0 keeps none
    // A statement kept prepared holds a lock on each table it reads, which a
    // DROP elsewhere waits for, and keeps the columns the table had when it
    // was prepared. Past this age it is prepared afresh, so a change to the
    // schema waits no longer than that, and is seen by then.
    std::chrono::steady_clock::duration lifetime = std::chrono::seconds(10);
};

// The statements one attachment keeps prepared between requests, by their
// text, so that a statement that comes again - a snapshot refresh, a lookup -
// skips Firebird's parse and compile. A statement is kept only once its text
// has come a second time, so the statements seen once (inserts, queries with
// their values written in) never push out the ones that repeat; past the
// capacity the one used longest ago goes.
//
// Serves one request at a time, as its attachment does: not thread-safe. It
// must go before its attachment detaches.
class StatementCache {
public:
    using Clock = std::chrono::steady_clock;

    explicit StatementCache(StatementCacheOptions options) : options_(options) {}
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The statement for `sql` in this request: the one kept, or one prepared
    // now on `attachment`. It stays owned here and valid until the request
    // ends (end() or forget()). Throws DatabaseError.
    fb::Statement& prepare(const fb::Attachment& attachment, const fb::Transaction& transaction,
                           const std::string& sql);
    // The request's statement is not to be kept: it was refused, or its run
    // failed and may have left it in any state.
    void forget();
    // The request is over: its statement is kept, or freed if its text came
    // for the first time, and the least recently used beyond the capacity go.
    void end();

    // Frees the kept statements older than the lifetime at `now`.
    void freeExpired(Clock::time_point now);
    // When the oldest kept statement reaches its lifetime; max() when none is kept.
    Clock::time_point nextExpiry() const;

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string sql;
        fb::Statement statement;
        Clock::time_point prepared;
        bool repeated; // its text had come before: it may be kept
    };
    using Entries = std::list<Entry>; // most recently used first

    void erase(Entries::iterator it);
    // Whether `sql` came recently, remembering it now when it did not.
    bool cameBefore(std::string_view sql);

    StatementCacheOptions options_;
    Entries entries_;
    std::unordered_map<std::string_view, Entries::iterator> byText_; // views into entries_' texts
    Entries::iterator current_ = entries_.end();                      // the running request's
    // Hashes of texts seen once, oldest first; a collision only keeps a
    // statement one request early.
    std::deque<std::size_t> seenOrder_;
    std::unordered_set<std::size_t> seen_;
};

} // namespace kestros::webserver
