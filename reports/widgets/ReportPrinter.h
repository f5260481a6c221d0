#pragma once

#include "reports/export/Exporter.h"

#include <string>

class QPrinter;

namespace kestros::reports {

class PreparedReport;
class TextMeasurer;

// Points `printer` at the named printer, or the system's default one for an
// empty name. Throws ReportError when no printer is installed or the named one
// does not exist (Qt would quietly take the default instead).
void choosePrinter(QPrinter& printer, const std::string& name);

// Prints the pages of `range` on a printer set up by the print dialog, each
// page on paper of its own size, drawn by the page painter from the paper's
// corner; copies are the printer's. Waits for the preparation to end. May run
// on a worker thread. Throws ReportError when the printer refuses.
ExportResult printReport(const PreparedReport& report, QPrinter& printer, PageRange range,
                         const TextMeasurer& measurer, ExportProgress* progress = nullptr);

} // namespace kestros::reports
