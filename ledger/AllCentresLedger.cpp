/*
 * Turns one request into one CentreAsk and one connection per centre, runs them side by side, and
 * gathers the outcomes, the payees and the merged rows. The vectors of asks, connections and
 * answers share the index of the centre asked, and that index also ties a payee's code to its
 * centre. Merging starts after the wait for the centres has ended, since it reads the answers they
 * wrote.
 */
#include "ledger/AllCentresLedger.h"

#include "data/dataset/WorkOffThread.h"
#include "data/table/Errors.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "ledger/MergedLedger.h"

namespace kestros {

AllCentresAnswer askAllCentres(const TTavikIBDatabase& model, const std::vector<Centre>& centres,
                               const AllCentresAsk& ask, const std::function<void(std::size_t rowsSoFar)>& meanwhile,
                               std::chrono::milliseconds slice) {
    std::vector<CentreAsk> asks(centres.size());
    std::vector<std::unique_ptr<TTavikIBDatabase>> connections;
    for (std::size_t c = 0; c < centres.size(); ++c) {
        CentreAsk& a = asks[c];
        a.firstDay = ask.firstDay;
        a.lastDay = ask.lastDay;
        a.everyPayee = ask.refreshPayees || !ask.payee;
        // Without a code for this centre payeeCode stays empty, and askCentre then returns without
        // connecting.
        if (!a.everyPayee && ask.payees)
            a.payeeCode = ask.payees->codeIn(c, *ask.payee);
        a.payees = ask.refreshPayees;
        a.rows = ask.rows;
        a.balances = ask.balances;
        connections.push_back(centreConnection(model, centres[c]));
    }

    std::vector<CentreAnswer> answers(centres.size());
    AllCentresAnswer all;
    {
        // Each piece of work writes its own slot of answers, sized beforehand, so the threads need
        // no lock between them.
        WorkOffThread work(centres.size(), [&](std::size_t c, const RowProgress& progress) {
            answers[c] = askCentre(*connections[c], asks[c], progress);
        });
        work.waitAll(slice, meanwhile);
        for (std::size_t c = 0; c < centres.size(); ++c) {
            CentreOutcome o{centres[c].name, work.failure(c), answers[c].carried, answers[c].sales};
            if (!o.answered())
                answers[c] = {};
            all.centres.push_back(std::move(o));
        }
    }

    // A failed centre gives a null entry instead of being skipped, which keeps the others at their
    // index.
    if (ask.refreshPayees) {
        std::vector<const TableData*> payees;
        for (const CentreAnswer& a : answers)
            payees.push_back(a.payees.get());
        all.payees = PayeesByName::of(payees);
    }
    if (ask.rows) {
        std::vector<CentreRows> parts;
        for (std::size_t c = 0; c < centres.size(); ++c)
            parts.push_back({centres[c].name, answers[c].rows.get()});
        std::size_t fetched = 0;
        for (const CentreRows& p : parts)
            fetched += p.rows ? p.rows->rowCount : 0;
        // all.rows is written on the merging thread and read after waitAll.
        WorkOffThread merge(1, [&](std::size_t, const RowProgress&) {
            all.rows = std::make_shared<const TableData>(mergeCentreLedgers(parts));
        });
        merge.waitAll(slice, [&](std::size_t) {
            if (meanwhile)
                meanwhile(fetched);
        });
        if (!merge.failure(0).empty())
            throw DataSetError(merge.failure(0)); // a value its column's type cannot take
    }
    return all;
}

} // namespace kestros
