#pragma once

// Internal to ledger/: where GridColumnRecord keeps its values on each system.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestros {

class GridColumnStore {
public:
    virtual ~GridColumnStore() = default;
    virtual std::optional<std::string> read(const std::string& name) const = 0;
    virtual void write(const std::string& name, const std::string& value) = 0;
    // Every value's name, in the order the store keeps them.
    virtual std::vector<std::string> names() const = 0;
    // Removes the value; nothing happens when there is none.
    virtual void remove(const std::string& name) = 0;
};

// Opens (creating when missing) the key "QNV\Config\Grids" and, within it, the
// place of `subkey`; raises LedgerError when that fails.
std::unique_ptr<GridColumnStore> openGridColumnStore(const std::string& subkey);

} // namespace kestros
