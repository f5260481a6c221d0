#include "ledger/CentreWork.h"

#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBQuery.h"
#include "data/tavik/TTavikIBTransaction.h"
#include "ledger/Balances.h"
#include "ledger/LedgerQuery.h"

namespace kestros {
namespace {

// The first row of a query, every column a number (NULL as 0).
std::vector<double> firstRowNumbers(TTavikIBQuery& q, const std::string& sql) {
    q.close();
    q.setSQLText(sql);
    q.openRaisingServerPages(); // off the window's thread: the page is the failure
    std::vector<double> row;
    if (!q.isEmpty())
        for (std::size_t c = 0; c < q.fieldCount(); ++c)
            row.push_back(q.field(c).value().asDouble());
    q.close();
    return row;
}

std::shared_ptr<const TableData> opened(TTavikIBQuery& q) {
    q.openRaisingServerPages(); // off the window's thread: the page is the failure
    std::shared_ptr<const TableData> rows = q.sharedData();
    q.close();
    return rows;
}

// The connection ends with the work, on the thread that did it.
struct Disconnects {
    TTavikIBDatabase& db;
    ~Disconnects() {
        try {
            db.setConnected(false);
        } catch (...) {
            // An attachment that cannot detach cleanly goes with the connection.
        }
    }
};

} // namespace

std::unique_ptr<TTavikIBDatabase> centreConnection(const TTavikIBDatabase& model, const Centre& centre) {
    std::unique_ptr<TTavikIBDatabase> db = model.makePrivateCopy();
    db->setDatabaseName(centre.database);
    db->setSqlDialect(model.sqlDialect());
    return db;
}

CentreAnswer askCentre(TTavikIBDatabase& connection, const CentreAsk& ask, const RowProgress& progress) {
    CentreAnswer answer;
    const bool knowsPayee = ask.everyPayee || ask.payeeCode.has_value();
    if (!ask.payees && !knowsPayee) {
        if (ask.rows)
            answer.rows = std::make_shared<const TableData>(emptyLedgerTable());
        return answer;
    }

    connection.setConnected(true);
    const Disconnects disconnects{connection};
    // The wait window is the window thread's; this thread never shows one.
    connection.tavikMultiTierProps().showWait = false;
    TTavikIBTransaction tr;
    tr.setDefaultDatabase(&connection);
    TTavikIBQuery q;
    q.setDatabase(&connection);
    q.setTransaction(&tr);

    if (ask.payees) {
        q.setSQLText(kCentrePayeesStatement);
        answer.payees = opened(q);
    }
    const int payeeIndex = ask.everyPayee ? 0 : 1;
    const std::string code = ask.everyPayee ? std::string() : ask.payeeCode.value_or(std::string());
    if (ask.rows) {
        if (knowsPayee) {
            prepareLedgerStatement(q, payeeIndex, code, ask.firstDay, ask.lastDay);
            q.setRowProgress(progress);
            answer.rows = opened(q);
            q.setRowProgress({});
        } else {
            answer.rows = std::make_shared<const TableData>(emptyLedgerTable());
        }
    }
    if (ask.balances && knowsPayee) {
        answer.carried = carriedBalancesOf(
            firstRowNumbers(q, carriedBalancesStatement(payeeIndex, code, ask.firstDay)));
        if (ask.everyPayee) {
            const std::vector<double> sales = firstRowNumbers(q, periodSalesStatement(ask.firstDay, ask.lastDay));
            answer.sales = sales.empty() ? 0 : sales.front();
        }
    }
    return answer;
}

} // namespace kestros
