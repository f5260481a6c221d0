#include "ledger/OpeningBalance.h"

#include "cache/Lookups.h"
#include "data/sql/SqlLiterals.h"
#include "ledger/Balances.h"
#include "ledger/LedgerError.h"
#include "ledger/LedgerQuery.h"

namespace kestros {
namespace {

// Two readings in a row that both saw an entry posted meanwhile are unlikely;
// three tries are plenty before reading the earlier entries the slow way.
constexpr int kTries = 3;

std::string entriesStatement(int payeeIndex, const std::string& payeeCode, const char* comparison,
                             DateTime firstDay) {
    std::string sql = "select sum(valor) from kestros where ";
    if (payeeIndex > 0) {
        if (!isPlainPayeeCode(payeeCode))
            throw LedgerError("Código de favorecido inválido: '" + payeeCode + "'");
        sql += "(codigo_favorecido = " + payeeCode + ") and ";
    }
    return sql + "(data " + comparison + " " + sql::dateLiteral(firstDay) + ")";
}

} // namespace

std::string laterEntriesStatement(int payeeIndex, const std::string& payeeCode, DateTime firstDay) {
    return entriesStatement(payeeIndex, payeeCode, ">=", firstDay);
}

std::string earlierEntriesStatement(int payeeIndex, const std::string& payeeCode, DateTime firstDay) {
    return entriesStatement(payeeIndex, payeeCode, "<", firstDay);
}

CarriedBalances carriedBalances(const TTavikIBDatabase& mainDb, int payeeIndex, const std::string& payeeCode,
                                DateTime firstDay) {
    const std::string later = laterEntriesStatement(payeeIndex, payeeCode, firstDay);
    const std::string general = generalBalanceStatement(payeeIndex, payeeCode);
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const std::vector<double> read = lookup::numbers(mainDb, {later, general, later});
        // The same rows summed by the same plan give the same bits.
        if (read[0] == read[2])
            return CarriedBalances{read[1], read[1] - read[2]};
    }
    const std::vector<double> read =
        lookup::numbers(mainDb, {general, earlierEntriesStatement(payeeIndex, payeeCode, firstDay)});
    return CarriedBalances{read[0], read[1]};
}

} // namespace kestros
