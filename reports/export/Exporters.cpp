/*
 * Lists the exporters, one of each kind, and looks one up by the format it answers for.
 */
#include "reports/export/Exporter.h"

#include "reports/export/BmpExporter.h"
#include "reports/export/HtmlExporter.h"
#include "reports/export/JpegExporter.h"
#include "reports/export/PdfExporter.h"
#include "reports/export/RtfExporter.h"
#include "reports/export/TextExporter.h"
#include "reports/export/TiffExporter.h"
#include "reports/export/XlsxExporter.h"
#include "reports/export/XmlSpreadsheetExporter.h"

namespace kestros::reports {

// The caller owns the exporters. Their order here is the order in which they are offered, so a new
// one goes where it should appear, not simply at the end.
std::vector<std::unique_ptr<Exporter>> makeExporters() {
    std::vector<std::unique_ptr<Exporter>> all;
    all.push_back(std::make_unique<TextExporter>());
    all.push_back(std::make_unique<HtmlExporter>());
    all.push_back(std::make_unique<XlsxExporter>());
    all.push_back(std::make_unique<PdfExporter>());
    all.push_back(std::make_unique<TiffExporter>());
    all.push_back(std::make_unique<JpegExporter>());
    all.push_back(std::make_unique<BmpExporter>());
    all.push_back(std::make_unique<RtfExporter>());
    all.push_back(std::make_unique<XmlSpreadsheetExporter>());
    return all;
}

const Exporter* findExporter(const std::vector<std::unique_ptr<Exporter>>& exporters, ExportFormat format) {
    // The first match wins. The pointer is borrowed from the list, and is good only as long as the
    // list keeps that exporter.
    for (const auto& e : exporters)
        if (e->format() == format)
            return e.get();
    return nullptr;
}

} // namespace kestros::reports
