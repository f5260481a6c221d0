/*
 * Checks names, turns a column's visibility into "1" or "0" and back, and leaves the keeping to
 * the store that the system's own openGridColumnStore returns.
 */
#include "ledger/GridColumnRecord.h"

#include "ledger/GridColumnStore_p.h"
#include "ledger/LedgerError.h"

namespace kestros {
namespace {

// Names become registry key and value names, or file names: nothing that
// would reach another key or another folder.
bool plainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\=\r\n") == std::string::npos;
}

} // namespace

GridColumnRecord::GridColumnRecord(std::string subkey) : subkey_(std::move(subkey)) {
    // Comes before the store is opened, because opening already creates the key or folder.
    if (!plainName(subkey_))
        throw LedgerError("Nome de chave inválido: '" + subkey_ + "'");
    store_ = openGridColumnStore(subkey_);
}

// Defined here, where GridColumnStore is a complete type; the header only declares it, and
// unique_ptr could not delete it there.
GridColumnRecord::~GridColumnRecord() = default;

void GridColumnRecord::write(const std::string& fieldName, bool visible) {
    if (!plainName(fieldName))
        throw LedgerError("Nome de valor inválido: '" + fieldName + "'");
    store_->write(fieldName, visible ? "1" : "0");
}

std::optional<bool> GridColumnRecord::read(const std::string& fieldName) const {
    // A missing value is an empty optional, which equals neither text and so ends as nullopt.
    const auto v = store_->read(fieldName);
    if (v == "1")
        return true;
    if (v == "0")
        return false;
    return std::nullopt;
}

std::string gridColumnSubkey(const std::string& windowName, const std::string& gridName) {
    return "ShowGridColumns." + windowName + "." + gridName;
}

} // namespace kestros
