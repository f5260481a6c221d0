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

void GridColumnRecord::write(const std::string& fieldName, bool visible) { writeText(fieldName, visible ? "1" : "0"); }

void GridColumnRecord::writeText(const std::string& name, const std::string& text) {
    if (!plainName(name))
        throw LedgerError("Nome de valor inválido: '" + name + "'");
    // A line break would end the value early in the settings file.
    if (text.find_first_of("\r\n") != std::string::npos)
        throw LedgerError("Valor inválido para '" + name + "'");
    store_->write(name, text);
}

std::optional<std::string> GridColumnRecord::readText(const std::string& name) const { return store_->read(name); }

std::vector<std::string> GridColumnRecord::names() const { return store_->names(); }

void GridColumnRecord::remove(const std::string& name) {
    if (plainName(name))
        store_->remove(name);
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

std::string gridLayoutSubkey(const std::string& windowName, const std::string& gridName) {
    return "GridColumnLayout." + windowName + "." + gridName;
}

} // namespace kestros
