#pragma once

#include "reports/export/Exporter.h"

#include <QSaveFile>
#include <QString>

#include <cstddef>
#include <vector>

namespace kestros::reports {

// The page indexes (0-based) an export writes: waits for the preparation to
// end; throws ExportError for a report that did not complete or a range with
// no page of the report in it.
std::vector<std::size_t> pagesToExport(const PreparedReport& report, const PageRange& range);

// Opens a file to be written whole or not at all; throws ExportError naming
// the file when it cannot be opened.
void openForExport(QSaveFile& file);
// Keeps the file; throws ExportError when it cannot be written.
void commitExport(QSaveFile& file);

// Reports a page and tells whether to go on.
bool goOn(ExportProgress* progress, std::size_t done, std::size_t total);

} // namespace kestros::reports
