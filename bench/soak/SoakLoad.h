#pragma once

#include "bench/soak/SoakReference.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kestros::soak {

// Where the load goes: the web server's /sql address and what each request
// carries to attach.
struct SoakTarget {
    std::string url;      // http://127.0.0.1:PORT/iqnvwebserver.dll/sql
    std::string database; // the connection string, as the module sends it
    std::string user;
    std::string password;
};

// The target of a web server listening on loopback `port`, for `database`.
SoakTarget loopbackTarget(int port, const std::string& database, const fb::AttachOptions& credentials);

struct SoakOptions {
    int clients = 16;
    int firstClientId = 0; // clients number their entries from here, so runs on one table never collide
    std::chrono::milliseconds duration{60000};
    // Called on the caller's thread about every 100 ms while the clients run,
    // with the time since they started: for sampling, or for faults.
    std::function<void(std::chrono::milliseconds)> tick;
};

// One request of the load and how it went, its times in seconds since the start.
struct RequestEvent {
    enum class Kind { OneRow, Insert, Ledger, LedgerCompressed };
    enum class Outcome {
        Good,      // the reply held exactly what the database holds, or the insert was acknowledged
        Error,     // an error page, an HTTP error or a reply that could not be read: reported as such
        WrongRows, // rows that differ from the database's, presented as a whole result
    };
    Kind kind;
    Outcome outcome;
    double start;
    double end;
};

struct SoakResults {
    std::uint64_t requests = 0;
    std::uint64_t errors = 0;
    std::uint64_t wrongRows = 0;
    std::uint64_t ledgerReplies = 0; // of them, good 100,000-row replies
    std::set<EntryId> acknowledged;  // entries the server said it stored
    std::vector<RequestEvent> events;
    std::string firstError;
};

// Clients doing what the module does, each on its own thread and with the
// module's HTTP client and reply reader: mostly one-row selects, inserts, and
// now and then the whole ledger, plain or compressed. Every reply is checked
// against the reference, so a result that lost or changed a row is counted,
// not taken for a good one.
SoakResults runSoak(const SoakTarget& target, const SoakReference& reference, const SoakOptions& options);

} // namespace kestros::soak
