#pragma once

#include "data/table/DateTime.h"
#include "ledger/StatementCode.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestros {

class TTavikIBDatabase;

// One statement the module issued: printed, exported, or written by a batch.
struct IssuedStatement {
    std::int64_t id = 0;        // the record's key, given by the database
    std::string code;           // the verification code as printed, "K7M2Q-9XH4B"
    StatementScope scope;
    std::string payeeEntry;     // the payee as printed: "0007 - ANA", "TODOS"
    std::size_t rows = 0;
    bool filtered = false;      // the ledger's filter was in force: the rows are a part of the period's
    std::string form;           // how it left: "IMPRESSO", "EXPORTADO PDF", "LOTE PDF XLSX"
    // Filled by the database.
    std::string user;           // current_user of the session that issued it
    DateTime issuedAt;          // the server's timestamp
    std::optional<DateTime> alteredAt; // when an entry dated inside its period was written after it
    std::string alteredBy;             // that entry's identifier (CODDH)
};

// The record of issued statements, table "extratos_emitidos" of the support
// database (docs/issued-statements.md). The host's schema does not have it:
// the first record made creates it (and its indexes); reading a database
// without it finds nothing, so a user without the right to create tables can
// still post and verify.
//
// Every call runs on a private connection modelled on the support database's
// (the model is neither used nor changed), in its mode: locally through the
// client library, in multi-tier mode as statements of the web server's "/sql"
// exchange. Errors, the server's error page included, reach the caller.
class IssuedStatements {
public:
    explicit IssuedStatements(const TTavikIBDatabase& supportDb) : model_(supportDb) {}

    // Makes the table when it is missing. Two workstations making it at once
    // is no error: the one that comes second finds it made.
    void ensureTable() const;
    bool tableExists() const;

    // Records the statements (their database-filled fields are ignored),
    // making the table first when it is missing; locally in one transaction.
    void record(const std::vector<IssuedStatement>& statements) const;

    // Every record of a code, the newest first.
    std::vector<IssuedStatement> withCode(const std::string& code) const;

    // The statements of a centre issued for the payee, or for every payee,
    // whose period holds the server's current date: those a post written
    // today changes. The newest first.
    std::vector<IssuedStatement> coveringToday(const std::string& centre, std::int32_t payee) const;

    // Notes on the records that an entry dated inside their period was
    // written after them, and which.
    void markAltered(const std::vector<IssuedStatement>& statements, const std::string& coddh) const;

private:
    const TTavikIBDatabase& model_;
};

inline constexpr const char* kIssuedStatementsTable = "extratos_emitidos";

// How a statement left, as the record writes it: "IMPRESSO", "EXPORTADO PDF",
// "LOTE PDF XLSX" (formats by their file suffix).
inline constexpr const char* kPrintedForm = "IMPRESSO";
std::string exportedForm(std::string_view suffix);
std::string batchForm(const std::vector<std::string>& suffixes);

// The statements that make the table and its indexes, in order.
const std::vector<std::string>& issuedStatementsDdl();

} // namespace kestros
