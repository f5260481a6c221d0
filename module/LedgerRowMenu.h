#pragma once

#include "data/format/WorkstationFormat.h"

#include <optional>
#include <string>

class QPoint;
class QWidget;

namespace kestros {

class EntryClock;
class MemTable;
class TTavikIBDatabase;
class TTavikIBQuery;
class TTavikIBTransaction;

// What the grid's row menu works with: the main window's connections, its
// shared query and transaction (the writes go through them, as a post's
// do), the clock of the identifiers, the centre chosen and the formats.
struct LedgerRowMenuContext {
    TTavikIBDatabase& mainDb;
    const TTavikIBDatabase& supportDb;
    TTavikIBQuery& sharedQuery;
    TTavikIBTransaction& sharedTransaction;
    const EntryClock& clock;
    std::string centre;
    const WorkstationFormat& format;
    // Why the window cannot reverse an entry where it stands (the rows of
    // every centre at once are no one centre's): the entry is then disabled
    // with this instead of asking the ledger.
    std::optional<std::string> notHere = std::nullopt;
};

// The popup menu of the ledger's current record ("PopupMenuGrade") at
// `globalPos`: "Estornar lançamento", or the same entry disabled with why
// the row cannot be reversed. Chosen, it asks (the reversal, then the issued
// statements it changes, "Não" by default each) and writes the counter-entry
// and its counter-record; the records of those statements then keep it.
// True when the ledger may have changed and should be queried again.
// Errors raise, with nothing written.
bool runLedgerRowMenu(const MemTable& ledger, const LedgerRowMenuContext& context, const QPoint& globalPos,
                      QWidget* parent);

} // namespace kestros
