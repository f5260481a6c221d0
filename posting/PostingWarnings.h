#pragma once

#include "data/format/WorkstationFormat.h"
#include "data/table/DateTime.h"
#include "ledger/IssuedStatements.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestros {
class TTavikIBDatabase;
}

// What a post asks the user before it writes: whether the ledger already has
// the same entry, and whether the entry changes a statement that was issued.
// Each lookup runs on a private connection modelled on the given one, in its
// mode; database errors reach the caller.
namespace kestros::posting {

// An entry of the ledger like the one being posted.
struct LikeEntry {
    DateTime day;
    std::string historico;
};

// How far from the entry's day (today, the server's) a like entry counts.
inline constexpr int kLikeEntryDays = 30;

// The most recent entry of the same payee, the same amount (VALOR as the post
// writes it, sign and all, to the cent) and the same document, dated within
// kLikeEntryDays of today; nullopt when there is none.
std::optional<LikeEntry> findLikeEntry(const TTavikIBDatabase& mainDb, std::int32_t payee, double valor,
                                       std::string_view documento);
std::string likeEntryStatement(std::int32_t payee, double valor, std::string_view documento);

// "Já existe um lançamento igual em dd/mm/aaaa (<histórico>). Lançar mesmo assim?"
std::string likeEntryQuestion(const LikeEntry& like, const WorkstationFormat& format);

// The issued statements an entry written today for the payee changes, with
// the warning that names them; no statements and no text when there are none.
struct AlteredStatements {
    std::vector<IssuedStatement> statements; // the newest first
    std::string warning; // "Este lançamento altera o extrato emitido em dd/mm/aaaa para <favorecido> (período …)"
};
AlteredStatements statementsAlteredToday(const TTavikIBDatabase& supportDb, const std::string& centre,
                                         std::int32_t payee, const WorkstationFormat& format);
std::string alteredStatementsWarning(const std::vector<IssuedStatement>& statements, const WorkstationFormat& format);

// The payee's general balance: every entry, all dates.
double payeeBalance(const TTavikIBDatabase& mainDb, std::int32_t payee);

} // namespace kestros::posting
