/*
 * Keeps prepared statements in a list ordered by use, with an index by text into it. prepare()
 * finds or creates the request's statement and marks it current_; end() then decides whether it
 * stays, while forget() drops it.
 */
#include "webserver/StatementCache.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace kestros::webserver {

fb::Statement& StatementCache::prepare(const fb::Attachment& attachment, const fb::Transaction& transaction,
                                       const std::string& sql) {
    const Clock::time_point now = Clock::now();
    bool repeated = false;
    if (const auto found = byText_.find(sql); found != byText_.end()) {
        const Entries::iterator it = found->second;
        // Age counts from the prepare, and a hit does not renew it: with a lifetime of 10 seconds,
        // a statement is replaced at 10 even if used at 9.
        if (now - it->prepared < options_.lifetime) {
            entries_.splice(entries_.begin(), entries_, it);
            current_ = it;
            return it->statement;
        }
        erase(it);
        repeated = true;
    }
    if (options_.capacity > 0 && !repeated)
        repeated = cameBefore(sql);
    fb::Statement statement = fb::Statement::prepare(attachment, transaction, sql);
    entries_.push_front(Entry{sql, std::move(statement), now, repeated});
    current_ = entries_.begin();
    // The key must view the entry's own text, not the caller's `sql`, which may be gone after the
    // request. List nodes do not move, so the view stays valid through splices.
    byText_.emplace(current_->sql, current_);
    return current_->statement;
}

void StatementCache::forget() {
    if (current_ != entries_.end())
        erase(current_);
}

void StatementCache::end() {
    if (current_ != entries_.end() && !current_->repeated)
        erase(current_);
    current_ = entries_.end();
    while (entries_.size() > options_.capacity)
        erase(std::prev(entries_.end()));
}

void StatementCache::freeExpired(Clock::time_point now) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const auto next = std::next(it);
        // The current statement is spared whatever its age, since the request still holds a
        // reference to it.
        if (it != current_ && now - it->prepared >= options_.lifetime)
            erase(it);
        it = next;
    }
}

StatementCache::Clock::time_point StatementCache::nextExpiry() const {
    Clock::time_point first = Clock::time_point::max();
    for (const Entry& e : entries_)
        first = std::min(first, e.prepared + options_.lifetime);
    return first;
}

void StatementCache::erase(Entries::iterator it) {
    if (it == current_)
        current_ = entries_.end();
    // The index goes first: its key views text that the list node owns.
    byText_.erase(it->sql);
    entries_.erase(it); // frees the statement on the server
}

bool StatementCache::cameBefore(std::string_view sql) {
    const std::size_t hash = std::hash<std::string_view>{}(sql);
    if (seen_.contains(hash))
        return true;
    seen_.insert(hash);
    seenOrder_.push_back(hash);
    // Enough to tell the texts that come back while their statement would
    // still be kept from those that never do.
    if (seenOrder_.size() > 4 * options_.capacity) {
        // With a capacity of 16, the 65th hash pushes out the oldest, leaving 64.
        seen_.erase(seenOrder_.front());
        seenOrder_.pop_front();
    }
    return false;
}

} // namespace kestros::webserver
