#include "ledger/ColumnSort.h"

#include "ledger/ControlsDisabled.h"
#include "ledger/FixedWidth.h"
#include "ledger/RunningBalance.h"

namespace kestros {
namespace {

constexpr std::size_t kIndexNameFieldChars = 26;

} // namespace

std::string sortIndexName(const std::string& fieldName) {
    return "IDX_" + std::string(utf8Prefix(fieldName, kIndexNameFieldChars));
}

std::string sortIndexFields(const std::string& fieldName) {
    return fieldName == kRunningBalanceField ? std::string("DATA;HORA;CODDH") : fieldName;
}

void sortByField(MemTable& table, const std::string& fieldName, bool descending) {
    // One notification for the re-orderings below, so a grid over a million
    // rows resets once; clearing what is already clear would re-order for nothing.
    ControlsDisabled once(table);
    if (!table.indexFieldNames().empty())
        table.setIndexFieldNames("");
    if (!table.indexName().empty())
        table.setIndexName("");
    table.clearIndexDefs();
    const std::string name = sortIndexName(fieldName);
    table.addIndex(name, sortIndexFields(fieldName), IndexOptions{.descending = descending});
    table.setIndexName(name);
    table.first();
}

} // namespace kestros
