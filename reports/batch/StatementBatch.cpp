#include "reports/batch/StatementBatch.h"

#include "cache/PrivateQuery.h"
#include "data/tavik/TTavikIBDatabase.h"

#include <algorithm>
#include <unordered_set>

namespace kestros::reports {
namespace {

// Firebird takes at most 1,500 values in one "in" list; past this many codes
// every payee is read and the others are left aside.
constexpr std::size_t kMostCodesInList = 1000;

std::vector<std::int32_t> withoutRepeats(const std::vector<std::int32_t>& codes) {
    std::vector<std::int32_t> unique;
    std::unordered_set<std::int32_t> seen;
    for (const std::int32_t c : codes)
        if (seen.insert(c).second)
            unique.push_back(c);
    return unique;
}

std::vector<BatchPayee> readPayees(TTavikIBQuery& q, const std::vector<std::int32_t>& codes) {
    q.sqlAdd("select codigo, nome from favorecidos_kestros");
    // The whole list is the one the window offers: the active payees by name.
    // Payees asked for by code are taken whatever their state, in the order asked.
    if (codes.empty()) {
        q.sqlAdd("where ativo = 'SIM'");
    } else if (codes.size() <= kMostCodesInList) {
        std::string list; // whole numbers only: nothing from outside reaches the statement text
        for (const std::int32_t c : codes)
            list += (list.empty() ? "" : ", ") + std::to_string(c);
        q.sqlAdd("where codigo in (" + list + ")");
    }
    q.sqlAdd("order by nome");
    q.open();
    std::vector<BatchPayee> found;
    for (q.first(); !q.eof(); q.next())
        found.push_back({q.field(0).asInteger(), q.field(1).asString()});
    if (codes.empty())
        return found;

    std::vector<BatchPayee> ordered;
    std::vector<std::int32_t> missing;
    for (const std::int32_t c : codes) {
        const auto at = std::find_if(found.begin(), found.end(), [c](const BatchPayee& p) { return p.code == c; });
        if (at == found.end())
            missing.push_back(c);
        else
            ordered.push_back(*at);
    }
    if (!missing.empty())
        throw UnknownPayeesError(missing);
    return ordered;
}

} // namespace

UnknownPayeesError::UnknownPayeesError(const std::vector<std::int32_t>& codes)
    : ReportError([&codes] {
          std::string text = codes.size() == 1 ? "Nenhum favorecido tem o código" : "Nenhum favorecido tem os códigos";
          for (std::size_t i = 0; i < codes.size(); ++i)
              text += (i ? ", " : " ") + std::to_string(codes[i]);
          return text;
      }()),
      codes_(codes) {}

StatementBatch planStatementBatch(const TTavikIBDatabase& mainDb, const BatchSelection& selection) {
    StatementBatch batch;
    batch.firstDay = selection.firstDay.dateOnly();
    batch.lastDay = selection.lastDay.dateOnly();
    batch.includeEmpty = selection.includeEmpty;
    batch.centre = selection.centre;
    {
        cache::PrivateQuery q(mainDb);
        batch.payees = readPayees(q.query(), withoutRepeats(selection.payeeCodes));
    }
    batch.database = mainDb.makePrivateCopy();
    return batch;
}

} // namespace kestros::reports
