#pragma once

#include "data/format/WorkstationFormat.h"
#include "ledger/IssuedStatements.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestros {

class TTavikIBDatabase;

// What "Verificar extrato…" finds for a code: each time a statement with it
// was issued, and what the ledger gives for that statement's scope today.
struct CheckedIssue {
    IssuedStatement issued;
    std::optional<std::string> codeToday; // the code of the ledger's rows today; nullopt when it could not be read
    std::string whyNoCodeToday;           // then, why
};

struct StatementCheck {
    std::string typed;                // what the user typed
    std::optional<std::string> code;  // it read as a code (readStatementCode); nullopt when it is none
    std::vector<CheckedIssue> issues; // the newest first; empty when the code was never issued
};

// The main database of a centre by its name, as a connection to model
// private ones on (not connected); nullptr for a centre the list does not have.
using CentreDatabases = std::function<std::unique_ptr<TTavikIBDatabase>(const std::string& centre)>;

// Looks the typed code up in the record of issued statements and, for each
// scope it was issued for, reads the ledger as the main window reads it for
// that centre, payee and period (no filter, on a private connection) and works
// its code out again. A ledger that cannot be read is said in the issue; an
// error of the record itself reaches the caller.
StatementCheck checkStatement(const std::string& typed, const IssuedStatements& record,
                              const CentreDatabases& centres);

// The code of the ledger's rows for a scope, read on a private connection
// modelled on the centre's main database.
std::string ledgerCodeToday(const TTavikIBDatabase& centreDb, const StatementScope& scope);

// The answer in words, for the user: whether the code was issued, when, by
// whom, how and for what, whether the ledger still gives the same code, and
// whether an entry dated inside the period was written after it.
std::string statementCheckText(const StatementCheck& check, const WorkstationFormat& format);

} // namespace kestros
