/*
 * Converts a text box's text to UTF-8 and a locale to workstation settings, then calls the plain
 * quickSearchText overload.
 */
#include "ledger/widgets/LocaleQuickSearch.h"

#include "data/widgets/WorkstationCapture.h"
#include "ledger/QuickSearch.h"

namespace kestros {

void quickSearchText(MemTable& table, const QString& text, const Field* field, const QLocale& locale,
                     QuickSearchMemory* memory) {
    quickSearchText(table, text.toStdString(), field, workstationFormat(locale), memory);
}

} // namespace kestros
