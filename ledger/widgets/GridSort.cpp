/*
 * Turns an exception thrown by sortByField into a message box and a false result, on which
 * LedgerGrid drops the sort it remembers.
 */
#include "ledger/widgets/GridSort.h"

#include "data/ui/UserMessages.h"
#include "ledger/ColumnSort.h"

#include <exception>

namespace kestros {

bool sortByFieldOrTell(MemTable& table, const std::string& fieldName, bool descending) {
    try {
        sortByField(table, fieldName, descending);
        return true;
    } catch (const std::exception& e) {
        userMessages().showMessage(MessageKind::Information, "Informação", kSortFailedMessage + std::string(e.what()));
        return false;
    }
}

} // namespace kestros
