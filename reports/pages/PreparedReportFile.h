#pragma once

#include "reports/output/ExportProgress.h"
#include "reports/pages/PreparedReport.h"

#include <QIODevice>
#include <QString>

#include <memory>
#include <string>

namespace kestros::reports {

// Prepared reports kept in a file of our own (".kpr", described in
// docs/prepared-report-file.md): the pages as they were prepared, with every
// text stored, so a saved report opens, prints and exports exactly as it was
// without its data. Texts are stored, not typed values: spreadsheets exported
// from a report read back from a file hold its texts.

inline constexpr const char* kPreparedFileSuffix = "kpr";

// Writes a report that completed preparing; the file is replaced whole or
// left as it was. progress hears of each page and may cancel. Throws
// ExportError (a report that did not complete, a file that cannot be written).
ExportResult savePreparedReport(const PreparedReport& report, const QString& fileName,
                                ExportProgress* progress = nullptr);

// Reads a file written by savePreparedReport into a complete report that
// reads no data source. A damaged, unknown or newer file raises ReportError
// saying so, with the place of the fault; nothing is half loaded.
std::shared_ptr<PreparedReport> loadPreparedReport(const QString& fileName);
// The same from an open device; `name` names it in messages.
std::shared_ptr<PreparedReport> readPreparedReport(QIODevice& device, const std::string& name);

} // namespace kestros::reports
