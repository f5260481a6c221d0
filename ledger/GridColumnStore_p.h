#pragma once

// Internal to ledger/: where GridColumnRecord keeps its values on each system.

#include <memory>
#include <optional>
#include <string>

namespace kestros {

class GridColumnStore {
public:
    virtual ~GridColumnStore() = default;
    virtual std::optional<std::string> read(const std::string& name) const = 0;
    virtual void write(const std::string& name, const std::string& value) = 0;
};

// Opens (creating when missing) the key "QNV\Config\Grids" and, within it, the
// place of `subkey`; raises LedgerError when that fails.
std::unique_ptr<GridColumnStore> openGridColumnStore(const std::string& subkey);

} // namespace kestros
