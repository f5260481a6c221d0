#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestros {

class GridColumnStore;

// The per-user record of which grid columns a user chose to see: under the
// key "QNV\Config\Grids", one subkey per grid ("ShowGridColumns.<window>.<grid>"),
// one text value per column named after its field, "1" shown and "0" hidden.
// On Windows it lives in the current user's registry hive; elsewhere in a file
// per subkey under platform::userSettingsRoot() (docs/grid-columns.md).
//
// A sibling subkey ("GridColumnLayout.<window>.<grid>") keeps the columns'
// order and widths, one text value per column as well; its texts are
// GridColumnMemory's (ledger/GridColumnMemory.h).
class GridColumnRecord {
public:
    // Opens the key, creating it when missing. Raises LedgerError when it
    // cannot be opened or created, or when the subkey is not a plain name.
    explicit GridColumnRecord(std::string subkey);
    ~GridColumnRecord();
    GridColumnRecord(const GridColumnRecord&) = delete;
    GridColumnRecord& operator=(const GridColumnRecord&) = delete;

    const std::string& subkey() const { return subkey_; }

    // Writes "1" or "0" under the field's name; raises LedgerError on failure.
    void write(const std::string& fieldName, bool visible);
    // nullopt when the value is missing or holds anything but "1" or "0".
    std::optional<bool> read(const std::string& fieldName) const;

    // Any text under a value name; nullopt when the value is missing.
    void writeText(const std::string& name, const std::string& text);
    std::optional<std::string> readText(const std::string& name) const;
    // Every value's name, and the removal of one (none: nothing happens);
    // raises LedgerError when the record cannot be written.
    std::vector<std::string> names() const;
    void remove(const std::string& name);

    // The key path, as the registry writes it.
    static constexpr const char* kKeyPath = "QNV\\Config\\Grids";

private:
    std::string subkey_;
    std::unique_ptr<GridColumnStore> store_; // the registry key, or the settings file

};

// "ShowGridColumns." + window name + "." + grid name.
std::string gridColumnSubkey(const std::string& windowName, const std::string& gridName);
// "GridColumnLayout." + window name + "." + grid name.
std::string gridLayoutSubkey(const std::string& windowName, const std::string& gridName);

} // namespace kestros
