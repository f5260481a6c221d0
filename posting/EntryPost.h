#pragma once

#include "data/table/DateTime.h"
#include "posting/EntryChecks.h"
#include "posting/PostingRecords.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestros {

class EntryClock;
class MemTable;
class TTavikIBDatabase;
class TTavikIBQuery;
class TTavikIBTransaction;

// Where a post writes and what it reads on the way. The query and transaction
// are the main window's shared ones: the post points them at the main
// database and leaves them there, with no transaction open.
struct PostingTarget {
    TTavikIBDatabase& mainDb;
    TTavikIBQuery& query;
    TTavikIBTransaction& transaction;
    MemTable* payees = nullptr; // the window's payee table (CODIGO, COD_FORNECEDOR); may be unopened
    const EntryClock& clock;
};

// Writes one checked entry: its ledger row and, with lancarMovimento, its
// cash-book record, all or nothing. Locally both inserts run in one
// transaction; in multi-tier mode they travel as one statement, which the
// web server runs in one transaction. A failure writes nothing and raises, so
// the same fields can be confirmed again without posting twice.
//
// Before anything is written the payee must exist: a code that no payee has
// (or that is no code at all) is refused with "Favorecido não encontrado",
// the answer then, and nothing is written. The supplier code comes from the
// payee table when it has the payee, otherwise from favorecidos_kestros; the
// cash-book date from the snapshot of the server's date, otherwise from the
// server itself.
// On success `written`, when given, receives the ledger row as it was written.
std::optional<CheckFailure> postEntry(const EntryFields& fields, PostingTarget& target,
                                      LedgerEntry* written = nullptr);

// The two records of an entry, their identifiers taken from the clock, one
// reading each.
LedgerEntry ledgerEntryOf(const EntryFields& fields, std::int32_t payeeCode, const EntryClock& clock);
CashBookRecord cashBookRecordOf(const EntryFields& fields, std::int32_t supplierCode, DateTime day,
                                const EntryClock& clock);

} // namespace kestros
