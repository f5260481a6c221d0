#include "reports/export/Exporter.h"

#include "reports/export/PdfExporter.h"
#include "reports/export/TextExporter.h"

namespace kestros::reports {

std::vector<std::unique_ptr<Exporter>> makeExporters() {
    std::vector<std::unique_ptr<Exporter>> all;
    all.push_back(std::make_unique<TextExporter>());
    all.push_back(std::make_unique<PdfExporter>());
    return all;
}

} // namespace kestros::reports
