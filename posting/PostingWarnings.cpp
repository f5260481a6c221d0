/*
 * Gathers what a user should know before confirming an entry: a similar one already posted, issued
 * statements it would alter, and the payee's balance. Nothing here writes or blocks a post; the
 * functions return data and ready-made texts for the caller to show. Similar entries and the
 * balance are read from the main database, issued statements from the support database.
 */
#include "posting/PostingWarnings.h"

#include "cache/Lookups.h"
#include "cache/PrivateQuery.h"
#include "data/format/DateTimeFormat.h"
#include "data/sql/SqlLiterals.h"
#include "ledger/Balances.h"

namespace kestros::posting {
namespace {

// Amounts are typed to the cent and stored as floating point: equal means
// within half a cent.
constexpr double kHalfCent = 0.005;

std::string day(DateTime d, const WorkstationFormat& f) { return numericDate(d, DateOrder::DayMonthYear, f); }

} // namespace

std::string likeEntryStatement(std::int32_t payee, double valor, std::string_view documento) {
    // The amount is compared with its sign: for a debit of 150.00, valor is -150.00 and the bounds
    // are -150.005 and -149.995. The date window reaches both ways from the server's day, and the
    // latest match comes first.
    return "select first 1 data, historico from kestros where codigo_favorecido = " + std::to_string(payee) +
           " and documento = " + sql::quoted(documento) + " and valor between " + sql::decimalPoint(valor - kHalfCent) +
           " and " + sql::decimalPoint(valor + kHalfCent) + " and data between current_date - " +
           std::to_string(kLikeEntryDays) + " and current_date + " + std::to_string(kLikeEntryDays) +
           " order by data desc, hora desc";
}

std::optional<LikeEntry> findLikeEntry(const TTavikIBDatabase& mainDb, std::int32_t payee, double valor,
                                       std::string_view documento) {
    cache::PrivateQuery pq(mainDb);
    TTavikIBQuery& q = pq.query();
    q.setSQLText(likeEntryStatement(payee, valor, documento));
    q.openRaisingServerPages();
    if (q.isEmpty())
        return std::nullopt;
    // Fields are read by position, so the select list must keep data before historico.
    return LikeEntry{q.field(0).asDateTime().dateOnly(), q.field(1).asString()};
}

std::string likeEntryQuestion(const LikeEntry& like, const WorkstationFormat& format) {
    return "Já existe um lançamento igual em " + day(like.day, format) + " (" + like.historico +
           "). Lançar mesmo assim?";
}

std::string alteredStatementsWarning(const std::vector<IssuedStatement>& statements, const WorkstationFormat& format) {
    if (statements.empty())
        return {};
    // Relies on the caller passing the newest statement first; only that one is described in full.
    const IssuedStatement& newest = statements.front();
    std::string text = "Este lançamento altera o extrato emitido em " + day(newest.issuedAt, format) + " para " +
                       newest.payeeEntry + " (período " + day(newest.scope.firstDay, format) + " até " +
                       day(newest.scope.lastDay, format) + ")";
    // With three statements the text names the first and adds "e mais 2".
    if (statements.size() > 1)
        text += " e mais " + std::to_string(statements.size() - 1) + " extrato(s) emitido(s) antes";
    return text + ".";
}

AlteredStatements statementsAlteredToday(const TTavikIBDatabase& supportDb, const std::string& centre,
                                         std::int32_t payee, const WorkstationFormat& format) {
    AlteredStatements altered;
    altered.statements = IssuedStatements(supportDb).coveringToday(centre, payee);
    // With no statement found the warning stays empty, which means there is nothing to show.
    altered.warning = alteredStatementsWarning(altered.statements, format);
    return altered;
}

double payeeBalance(const TTavikIBDatabase& mainDb, std::int32_t payee) {
    // The number is returned as the lookup gives it, without rounding or a change of sign.
    return lookup::number(mainDb, generalBalanceStatement(1, std::to_string(payee)));
}

} // namespace kestros::posting
