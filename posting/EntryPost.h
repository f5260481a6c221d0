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
// Both records carry one stamp of the clock. When another workstation posted
// an entry with the same stamp first (the ledger's key refuses it), the post
// goes again, whole, with the clock's next stamp; the user sees no error.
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

// VALOR as a post writes it: the amount, negated for a debit.
double signedAmount(const EntryFields& fields);

// The steps of a post that a reversal takes too. The shared query and
// transaction pointed at the main database, nothing of theirs left open; the
// day the cash book records (the snapshot of the server's date, else the
// server's); and the write of the records, all or nothing: one local
// transaction, or one statement through the web server.
void pointAtMainDatabase(PostingTarget& target);
DateTime cashBookDay(PostingTarget& target);
void writePost(const LedgerEntry& entry, const std::optional<CashBookRecord>& cashBook, PostingTarget& target);
// writePost under the clock's next stamp, which both records take ("PL" and
// "MV"): when another workstation took the stamp first, the whole write goes
// again with the next one, up to 20 times. The entry as written.
LedgerEntry writeStamped(LedgerEntry entry, std::optional<CashBookRecord> cashBook, PostingTarget& target);

// The two records of an entry, without their identifiers: writeStamped
// gives both the same stamp.
LedgerEntry ledgerEntryOf(const EntryFields& fields, std::int32_t payeeCode);
CashBookRecord cashBookRecordOf(const EntryFields& fields, std::int32_t supplierCode, DateTime day);

} // namespace kestros
