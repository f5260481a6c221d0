#pragma once

#include "reports/output/ExportProgress.h"
#include "reports/pages/PageRange.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestros::reports {

class PreparedReport;
class TextMeasurer;

enum class ExportFormat : std::uint8_t { Text, Html, Spreadsheet, Pdf, Tiff, Jpeg, Bmp, Rtf, Xml };

// How a TIFF's pages are compressed. Automatic: CCITT Group 4 for the pages
// drawn in black and white only, LZW for pages in grey or colour, each page
// as it is drawn.
enum class TiffCompression : std::uint8_t { Automatic, Group4, Deflate, Lzw };

struct ExportOptions {
    QString fileName; // for formats of one file per page, the pattern's base (see the exporter)
    PageRange pages;
    int dotsPerInch = 150; // images
    QString title;         // document title where the format has one
    unsigned threads = 0;  // for the exports that split their pages among threads; 0: one per core
    TiffCompression tiffCompression = TiffCompression::Automatic;
};

// One output format. Exporters work on prepared pages, never on the data:
// they wait for the preparation to end and refuse a report that did not
// complete. Errors are ExportError with a message for the user. An exporter
// holds no state between exports, so one object may serve every export.
class Exporter {
public:
    virtual ~Exporter() = default;
    virtual ExportFormat format() const = 0;
    virtual QString title() const = 0;        // "Arquivo PDF"
    virtual QString fileSuffix() const = 0;   // "pdf", without the dot
    ExportResult write(const PreparedReport& report, const ExportOptions& options, const TextMeasurer& measurer,
                       ExportProgress* progress = nullptr) const {
        return writeFile(report, options, measurer, progress);
    }

protected:
    virtual ExportResult writeFile(const PreparedReport& report, const ExportOptions& options,
                                   const TextMeasurer& measurer, ExportProgress* progress) const = 0;
};

// Every exporter, in the order the preview offers them. Listed in one place
// on purpose: no exporter registers itself.
std::vector<std::unique_ptr<Exporter>> makeExporters();

// The one of `exporters` that writes `format`; null when none does.
const Exporter* findExporter(const std::vector<std::unique_ptr<Exporter>>& exporters, ExportFormat format);

} // namespace kestros::reports
