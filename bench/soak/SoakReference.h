#pragma once

#include "bench/soak/RowDigest.h"
#include "data/fb/FbAttachment.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestros::soak {

// The statements of the load and what the database says their replies must
// hold, read once over Firebird's own protocol before the load starts. The
// ledger (`kestros`) is not written during the load; the entries are
// inserted into a table of their own, `soak_lancamentos`.
struct SoakReference {
    static constexpr const char* kWholeLedger = "select * from kestros";

    TableDigest wholeLedger;
    std::vector<std::string> keys;                          // every CODDH
    std::unordered_map<std::string, std::uint64_t> byKey;   // each row's digest, by CODDH

    // Reads the ledger and (re)creates soak_lancamentos, empty.
    static SoakReference prepare(const std::string& connectionString, const fb::AttachOptions& options);

    static std::string oneRow(const std::string& key);
    static std::string insert(int client, int seq);
};

// An entry that a client inserted: its client and sequence number.
using EntryId = std::pair<int, int>;

// How the stored entries compare with those the server acknowledged.
struct EntryCount {
    std::size_t stored = 0;
    std::size_t missing = 0;        // acknowledged, yet not stored: lost
    std::size_t unacknowledged = 0; // stored without an "OK" (the reply was lost on the way)
};
EntryCount countEntries(const std::string& connectionString, const fb::AttachOptions& options,
                        const std::set<EntryId>& acknowledged);

} // namespace kestros::soak
