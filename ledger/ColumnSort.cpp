#include "ledger/ColumnSort.h"

#include "ledger/ControlsDisabled.h"
#include "ledger/FixedWidth.h"

namespace kestros {
namespace {

constexpr std::size_t kIndexNameFieldChars = 26;

} // namespace

std::string sortIndexName(const std::string& fieldName) {
    return "IDX_" + std::string(utf8Prefix(fieldName, kIndexNameFieldChars));
}

void sortByField(MemTable& table, const std::string& fieldName) {
    // One notification for the re-orderings below, so a grid over a million
    // rows resets once; clearing what is already clear would re-order for nothing.
    ControlsDisabled once(table);
    if (!table.indexFieldNames().empty())
        table.setIndexFieldNames("");
    if (!table.indexName().empty())
        table.setIndexName("");
    table.clearIndexDefs();
    const std::string name = sortIndexName(fieldName);
    table.addIndex(name, fieldName, IndexOptions{});
    table.setIndexName(name);
    table.first();
}

} // namespace kestros
