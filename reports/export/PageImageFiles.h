#pragma once

#include "reports/export/Exporter.h"

#include <QString>

#include <cstddef>

namespace kestros::reports {

// The file of one page of an export that writes a file per page: the chosen
// name with the page number before its suffix, padded to the digits of the
// last page so the files sort in page order ("extrato.jpg" gives
// "extrato-01.jpg" … "extrato-12.jpg").
QString pageFileName(const QString& chosen, std::size_t pageNumber, std::size_t lastPageNumber);

// The exports of one image file per page, through Qt's image writers. All or
// nothing: when one page fails or the user cancels, the pages already written
// are removed.
class PageImageFilesExporter : public Exporter {
protected:
    ExportResult writeFile(const PreparedReport& report, const ExportOptions& options, const TextMeasurer& measurer,
                           ExportProgress* progress) const final;

    virtual const char* writerFormat() const = 0; // Qt's name of the format
    virtual int quality() const { return -1; }
};

} // namespace kestros::reports
