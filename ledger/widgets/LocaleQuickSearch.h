#pragma once

#include "data/dataset/Field.h"
#include "data/dataset/MemTable.h"
#include "ledger/QuickSearch.h"

#include <QLocale>
#include <QString>

namespace kestros {

// quickSearchText (ledger/QuickSearch.h) for a text box's text, with the
// workstation's settings taken from a locale.
void quickSearchText(MemTable& table, const QString& text, const Field* field, const QLocale& locale = QLocale(),
                     QuickSearchMemory* memory = nullptr);

} // namespace kestros
