/*
 * Keeps views as named text values in a per-user record, leaving the text format to savedViewText
 * and readSavedView. Each call opens the record anew from the subkey, so the store holds no state
 * besides that name.
 */
#include "ledger/SavedViewStore.h"

#include "ledger/GridColumnRecord.h"
#include "ledger/LedgerError.h"

namespace kestros {

SavedViewStore::Loaded SavedViewStore::load() const {
    const GridColumnRecord record(subkey_);
    Loaded loaded;
    for (const std::string& name : record.names()) {
        std::string why;
        const std::optional<std::string> text = record.readText(name);
        if (!text)
            why = "não é um texto";
        else if (std::optional<SavedView> view = readSavedView(name, *text, &why))
            loaded.views.push_back(std::move(*view));
        // The reason stays empty for a view that was read, so one test covers both kinds of
        // failure.
        if (!why.empty())
            loaded.damaged.push_back(name + ": " + why);
    }
    return loaded;
}

void SavedViewStore::save(const SavedView& view) const {
    // Checked before writing, because the name itself becomes the value's name.
    if (!isPlainViewName(view.name))
        throw LedgerError("Nome de visão inválido: '" + view.name +
                          "' (de 1 a 60 caracteres, sem / \\ = [ ] ; nem espaços nas pontas)");
    GridColumnRecord(subkey_).writeText(view.name, savedViewText(view));
}

void SavedViewStore::remove(const std::string& name) const { GridColumnRecord(subkey_).remove(name); }

} // namespace kestros
