/*
 * Puts a mix of selects and inserts on the web server from several threads and judges the replies
 * against digests taken from the database beforehand. runSoak gives each thread its own Client,
 * picks the kind of request with kindAt, times Client::next and keeps the events in the thread
 * until the stop flag ends its loop. The threads then merge what they gathered under one mutex,
 * and the totals are counted once all of them have been joined. Meanwhile the calling thread keeps
 * the time and runs the tick callback.
 */
#include "bench/soak/SoakLoad.h"

#include "data/remote/FormEncoding.h"
#include "data/remote/HttpClient.h"
#include "data/remote/RemoteErrors.h"
#include "data/remote/ReplyReader.h"

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

namespace kestros::soak {
namespace {

using Clock = std::chrono::steady_clock;
using Kind = RequestEvent::Kind;
using Outcome = RequestEvent::Outcome;

// Twenty requests in turn: twelve one-row selects, five inserts and three
// whole ledgers, which alternate between plain and compressed.
constexpr char kTurn[] = "ssisLsisssiLsisssLis";
// Twenty letters and the terminating NUL. kindAt takes i modulo 20, so a turn of another length
// must change both numbers.
static_assert(sizeof kTurn == 21);

// Only an L advances `ledgers`, so plain and compressed alternate over the ledger requests alone.
// A turn has three: counted from 0 they come plain, compressed, plain, and the next turn begins
// with compressed.
Kind kindAt(std::uint64_t i, std::uint64_t& ledgers) {
    switch (kTurn[i % 20]) {
    case 'i':
        return Kind::Insert;
    case 'L':
        return ledgers++ % 2 == 0 ? Kind::Ledger : Kind::LedgerCompressed;
    default:
        return Kind::OneRow;
    }
}

class Client {
public:
    Client(const SoakTarget& target, const SoakReference& reference, int id)
        : target_(target), reference_(reference), id_(id), random_(static_cast<unsigned>(id) * 7919u + 1) {}

    // One request: what it was and how it went.
    Outcome next(Kind kind, std::string& error) {
        try {
            switch (kind) {
            case Kind::OneRow: {
                // The generator is seeded from the client's id, so the same id draws the same keys
                // in each run over the same ledger. The modulo needs a ledger of at least one row.
                const std::string& key = reference_.keys[random_() % reference_.keys.size()];
                const remote::ReplyOutcome out = query(SoakReference::oneRow(key), false);
                if (out.kind != remote::ReplyOutcome::Kind::Rows)
                    return failed(error, out.message);
                // The row count is tested first, so row 0 is digested only when it exists.
                return out.rows.rowCount == 1 && rowDigest(out.rows, 0) == reference_.byKey.at(key)
                           ? Outcome::Good
                           : Outcome::WrongRows;
            }
            case Kind::Ledger:
            case Kind::LedgerCompressed: {
                const remote::ReplyOutcome out = query(SoakReference::kWholeLedger, kind == Kind::LedgerCompressed);
                if (out.kind != remote::ReplyOutcome::Kind::Rows)
                    return failed(error, out.message);
                return tableDigest(out.rows) == reference_.wholeLedger ? Outcome::Good : Outcome::WrongRows;
            }
            case Kind::Insert: {
                // The number is used up before the reply is known. If the server stored entry 5
                // but its reply was lost, the next insert is 6; sending 5 again would break the
                // table's primary key. Entry 5 then counts as unacknowledged, not as missing.
                const int seq = seq_++;
                const std::string reply = http_.post(target_.url, body(SoakReference::insert(id_, seq), false));
                if (reply != "OK")
                    return failed(error, reply.substr(0, 300));
                acknowledged.emplace(id_, seq);
                return Outcome::Good;
            }
            }
        } catch (const std::exception& e) {
            // A failed request becomes an event like the others and the client goes on; an
            // exception that left the thread's function would end the whole program.
            return failed(error, e.what());
        }
        return Outcome::Error;
    }

    std::set<EntryId> acknowledged;

private:
    static Outcome failed(std::string& error, const std::string& why) {
        error = why;
        return Outcome::Error;
    }
    std::string body(const std::string& sql, bool compressed) const {
        return remote::formEncode({{"z", compressed ? "true" : "false"},
                                   {"db", target_.database},
                                   {"u", target_.user},
                                   {"p", target_.password},
                                   {"q", sql}});
    }
    remote::ReplyOutcome query(const std::string& sql, bool compressed) {
        // The reader must expect what the z field of the body asked for, hence the same flag for
        // both. finish comes after post has handed over the last piece.
        remote::ReplyReader reader(compressed, true);
        http_.post(target_.url, body(sql, compressed),
                   [&](std::string_view piece, std::uint64_t hint) { reader.feed(piece, hint); });
        return reader.finish();
    }

    const SoakTarget& target_;
    const SoakReference& reference_;
    const int id_;
    std::minstd_rand random_;
    remote::HttpClient http_;
    int seq_ = 0;
};

} // namespace

SoakTarget loopbackTarget(int port, const std::string& database, const fb::AttachOptions& credentials) {
    return SoakTarget{"http://127.0.0.1:" + std::to_string(port) + "/iqnvwebserver.dll/sql", database,
                      credentials.user, credentials.password};
}

SoakResults runSoak(const SoakTarget& target, const SoakReference& reference, const SoakOptions& options) {
    const Clock::time_point start = Clock::now();
    const auto seconds = [start](Clock::time_point t) { return std::chrono::duration<double>(t - start).count(); };
    std::atomic<bool> stop{false};
    std::mutex mutex;
    SoakResults results;
    std::vector<std::thread> threads;
    for (int c = 0; c < options.clients; ++c)
        threads.emplace_back([&, c] {
            Client client(target, reference, options.firstClientId + c);
            std::vector<RequestEvent> events;
            std::string firstError;
            // Clients start at different places in the mix, so the whole
            // ledgers do not all come at once.
            std::uint64_t ledgers = static_cast<std::uint64_t>(c);
            // Steps of 7 share no factor with the 20 letters, so up to twenty clients start at
            // different letters: client 1 at 7, client 2 at 14, client 3 at 21, which is letter 1.
            // The flag is read between requests only, so a request under way at the end is still
            // finished and recorded.
            for (std::uint64_t i = static_cast<std::uint64_t>(c) * 7; !stop; ++i) {
                const Kind kind = kindAt(i, ledgers);
                std::string error;
                const Clock::time_point t0 = Clock::now();
                const Outcome outcome = client.next(kind, error);
                events.push_back(RequestEvent{kind, outcome, seconds(t0), seconds(Clock::now())});
                if (outcome != Outcome::Good && firstError.empty())
                    firstError = outcome == Outcome::WrongRows ? "rows that differ from the database's" : error;
            }
            // Taken once per thread, after its last request, so clients never wait for each other
            // during the load. The merged events are therefore grouped by client, not sorted by
            // time, and firstError comes from the first client to get here with one, not from the
            // earliest failure.
            std::lock_guard lock(mutex);
            results.events.insert(results.events.end(), events.begin(), events.end());
            results.acknowledged.insert(client.acknowledged.begin(), client.acknowledged.end());
            if (results.firstError.empty())
                results.firstError = firstError;
        });
    // A tick runs on this thread between two sleeps, so a slow one delays the next tick and can
    // stretch the load past its duration.
    while (Clock::now() - start < options.duration) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (options.tick)
            options.tick(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start));
    }
    // The threads refer to locals of this function, so they must be joined before it returns;
    // after that the results can be read without the mutex.
    stop = true;
    for (auto& t : threads)
        t.join();
    for (const RequestEvent& e : results.events) {
        ++results.requests;
        results.errors += e.outcome == Outcome::Error ? 1 : 0;
        results.wrongRows += e.outcome == Outcome::WrongRows ? 1 : 0;
        results.ledgerReplies +=
            e.outcome == Outcome::Good && (e.kind == Kind::Ledger || e.kind == Kind::LedgerCompressed) ? 1 : 0;
    }
    return results;
}

} // namespace kestros::soak
