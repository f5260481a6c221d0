#pragma once

#include "data/format/WorkstationFormat.h"
#include "posting/PostingRecords.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestros {

class EntryClock;
class TTavikIBDatabase;
class TTavikIBQuery;
class TTavikIBTransaction;

// Reversal instead of deletion: a mistaken entry stays in the ledger and a
// counter-entry dated today cancels it, so history is never erased.
//
// The counter-entry has the same payee, cost centre and document, VALOR
// negated, the history "ESTORNO DE <CODDH>: <histórico>" (cut to the column's
// width) and the session's user; when the entry has a cash-book record (the
// same stamp with "MV"), a counter-record with DEB_CRE swapped goes with it.
// The reversal's history is what marks it: an entry whose history starts with
// "ESTORNO DE " is a reversal, and one for which such an entry names it is
// reversed. Neither can be reversed again.

inline constexpr std::string_view kReversalPrefix = "ESTORNO DE ";

// "ESTORNO DE <coddh>: <historico>", cut to `width` characters.
std::string reversalHistory(std::string_view coddh, std::string_view historico, std::size_t width);

// Why the entry cannot be reversed, for the user: it is a reversal itself,
// or was reversed on a day; nullopt when it can be. Its history tells the
// first; the second is one lookup on a private connection modelled on
// `mainDb`, among the payee's entries.
std::optional<std::string> whyNotReversible(const TTavikIBDatabase& mainDb, std::string_view coddh,
                                            std::int32_t payee, std::string_view historico,
                                            const WorkstationFormat& format);

// What became of a reversal: refused (the entry is gone, is a reversal or
// was reversed meanwhile), or written.
struct ReversalOutcome {
    std::optional<std::string> refused;
    LedgerEntry written;         // the counter-entry
    bool withCashBook = false;   // a counter-record was written with it
};

// Where a reversal reads and writes: as a post, the main window's shared
// query and transaction, which it points at the main database and leaves
// there with no transaction open; the clock its identifier is made of.
struct ReversalTarget {
    TTavikIBDatabase& mainDb;
    TTavikIBQuery& query;
    TTavikIBTransaction& transaction;
    const EntryClock& clock;
};

// Reads the entry back by its identifier, checks it again, and writes the
// counter-entry and counter-record all or nothing, as a post writes. Database
// errors reach the caller, with nothing written.
ReversalOutcome reverseEntry(const std::string& coddh, const ReversalTarget& target, const WorkstationFormat& format);

} // namespace kestros
