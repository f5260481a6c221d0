#pragma once

#include "ledger/SavedView.h"

#include <string>
#include <vector>

namespace kestros {

// The user's saved views of a window, kept where the grid-column record is
// (GridColumnRecord: the registry on Windows, the per-user settings file
// elsewhere), under the subkey "SavedViews.<window>": one value per view,
// named after it, holding savedViewText.
class SavedViewStore {
public:
    explicit SavedViewStore(std::string windowName) : subkey_("SavedViews." + std::move(windowName)) {}

    struct Loaded {
        std::vector<SavedView> views;    // in the record's order
        std::vector<std::string> damaged; // "<name>: <why>", one per view that cannot be read
    };
    // Every view that reads; a damaged one is left out and named, the others
    // still load. Raises LedgerError when the record cannot be opened.
    Loaded load() const;
    // Writes the view under its name (a view of the same name, letter case
    // aside, is replaced). Raises LedgerError for a name that is not plain
    // (isPlainViewName) or a record that cannot be written.
    void save(const SavedView& view) const;
    void remove(const std::string& name) const;

    const std::string& subkey() const { return subkey_; }

private:
    std::string subkey_;
};

} // namespace kestros
