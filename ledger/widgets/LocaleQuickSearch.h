#pragma once

#include "data/dataset/Field.h"
#include "data/dataset/MemTable.h"

#include <QLocale>
#include <QString>

namespace kestros {

// The quick search as the window runs it on every change of its text box: the
// text is read the way the workstation writes the field's kind (dates in its
// short date format, with a two- or four-digit year; times as its long time
// or hh:mm[:ss]; numbers with its decimal separator) and then located as
// quickSearch does. Texts that do not read as the field's kind, an empty
// text and a missing field do nothing and show nothing.
void quickSearchText(MemTable& table, const QString& text, const Field* field, const QLocale& locale = QLocale());

} // namespace kestros
