#include "reports/batch/StatementBatchData.h"

#include "cache/PrivateQuery.h"
#include "data/dataset/VisibleRows.h"
#include "ledger/LedgerQuery.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace kestros::reports {
namespace {

// Firebird takes at most 1,500 values in one "in" list; past this many codes
// the whole period is read and the rows of other payees are left aside.
constexpr std::size_t kMostCodesInList = 1000;

std::vector<std::int32_t> withoutRepeats(const std::vector<std::int32_t>& codes) {
    std::vector<std::int32_t> unique;
    std::unordered_set<std::int32_t> seen;
    for (const std::int32_t c : codes)
        if (seen.insert(c).second)
            unique.push_back(c);
    return unique;
}

// " in (1, 7, 12)": whole numbers only, so nothing from outside reaches the statement text.
std::string codeList(const std::vector<std::int32_t>& codes) {
    std::string list = " in (";
    for (std::size_t i = 0; i < codes.size(); ++i)
        list += (i ? ", " : "") + std::to_string(codes[i]);
    return list + ")";
}

std::vector<BatchPayee> readPayees(TTavikIBQuery& q, const std::vector<std::int32_t>& codes) {
    q.close();
    q.sqlClear();
    q.sqlAdd("select codigo, nome from favorecidos_kestros");
    // The whole list is the one the window offers: the active payees by name.
    // Payees asked for by code are taken whatever their state, in the order asked.
    if (codes.empty())
        q.sqlAdd("where ativo = 'SIM'");
    else if (codes.size() <= kMostCodesInList)
        q.sqlAdd("where codigo" + codeList(codes));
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

std::unordered_map<std::int32_t, double> readGeneralBalances(TTavikIBQuery& q, const std::vector<std::int32_t>& codes) {
    q.close();
    q.sqlClear();
    q.sqlAdd("select codigo_favorecido, sum(valor) from kestros");
    if (!codes.empty())
        q.sqlAdd("where codigo_favorecido" + codeList(codes));
    q.sqlAdd("group by codigo_favorecido");
    q.open();
    std::unordered_map<std::int32_t, double> sums;
    for (q.first(); !q.eof(); q.next())
        if (!q.field(0).isNull())
            sums[q.field(0).asInteger()] = q.field(1).isNull() ? 0.0 : q.field(1).asFloat();
    return sums;
}

// The window's statement for every payee, narrowed to the batch's when they are few.
std::unique_ptr<MemTable> readLedger(const TTavikIBDatabase& mainDb, const BatchSelection& selection,
                                     const std::vector<std::int32_t>& codes) {
    cache::PrivateQuery rows(mainDb);
    TTavikIBQuery& q = rows.query();
    defineLedgerFields(q);
    q.sqlAdd("select * from kestros");
    q.sqlAdd("where (data between :xdata1 and :xdata2)");
    if (!codes.empty())
        q.sqlAdd("and (codigo_favorecido" + codeList(codes) + ")");
    q.sqlAdd("order by data, hora");
    q.params().paramByName("xdata1").setAsDateTime(selection.firstDay.dateOnly());
    q.params().paramByName("xdata2").setAsDateTime(selection.lastDay.dateOnly());
    q.open();
    // The batch keeps the rows beyond the private connection's life.
    auto ledger = std::make_unique<MemTable>();
    defineLedgerFields(*ledger);
    ledger->loadData(q.data());
    return ledger;
}

} // namespace

UnknownPayeesError::UnknownPayeesError(const std::vector<std::int32_t>& codes)
    : std::runtime_error([&codes] {
          std::string text = codes.size() == 1 ? "Nenhum favorecido tem o código" : "Nenhum favorecido tem os códigos";
          for (std::size_t i = 0; i < codes.size(); ++i)
              text += (i ? ", " : " ") + std::to_string(codes[i]);
          return text;
      }()),
      codes_(codes) {}

StatementBatchData loadStatementBatch(const TTavikIBDatabase& mainDb, const BatchSelection& selection) {
    const std::vector<std::int32_t> codes = withoutRepeats(selection.payeeCodes);
    const std::vector<std::int32_t> narrowTo = codes.size() <= kMostCodesInList ? codes : std::vector<std::int32_t>{};

    StatementBatchData data;
    data.firstDay = selection.firstDay.dateOnly();
    data.lastDay = selection.lastDay.dateOnly();
    std::vector<BatchPayee> payees;
    std::unordered_map<std::int32_t, double> general;
    {
        cache::PrivateQuery lookups(mainDb);
        payees = readPayees(lookups.query(), codes);
        general = readGeneralBalances(lookups.query(), narrowTo);
    }
    data.ledger = readLedger(mainDb, selection, narrowTo);

    std::vector<PayeeShare> shares(payees.size());
    std::unordered_map<std::int32_t, std::size_t> shareOf;
    for (std::size_t i = 0; i < payees.size(); ++i) {
        shares[i].payee = std::move(payees[i]);
        shares[i].balances.general = general.contains(shares[i].payee.code) ? general[shares[i].payee.code] : 0.0;
        shareOf.emplace(shares[i].payee.code, i);
    }
    // One pass over the period: each row to its payee, in the order read, and
    // the payee's sums as the window makes them for one payee.
    const VisibleRows rows(*data.ledger);
    const CellColumn payee = rows.column("CODIGO_FAVORECIDO");
    const CellColumn valor = rows.column("VALOR");
    const CellColumn venda = rows.column("VENDA");
    for (std::size_t pos = 0; pos < rows.size(); ++pos) {
        const std::optional<std::int64_t> code = payee.integer(pos);
        const auto at = code ? shareOf.find(static_cast<std::int32_t>(*code)) : shareOf.end();
        if (at == shareOf.end())
            continue;
        PayeeShare& share = shares[at->second];
        share.rows.push_back(static_cast<std::uint32_t>(payee.row(pos)));
        share.balances.addRow(valor.numberOrZero(pos), venda.numberOrZero(pos));
    }

    for (PayeeShare& share : shares) {
        if (share.rows.empty() && !selection.includeEmpty)
            ++data.emptySkipped;
        else
            data.payees.push_back(std::move(share));
    }
    return data;
}

} // namespace kestros::reports
