#pragma once

#include "reports/export/Exporter.h"

namespace kestros::reports {

// One self-contained HTML file (styles inside, nothing fetched): each page a
// block of the paper's size, and in it every text and line where it stands on
// paper, a report unit being one CSS pixel. Texts keep the lines the engine
// broke them into, so they wrap and align as printed.
class HtmlExporter final : public Exporter {
public:
    ExportFormat format() const override { return ExportFormat::Html; }
    QString title() const override { return QStringLiteral("Página HTML"); }
    QString fileSuffix() const override { return QStringLiteral("html"); }

protected:
    ExportResult writeFile(const PreparedReport& report, const ExportOptions& options, const TextMeasurer& measurer,
                           ExportProgress* progress) const override;
};

} // namespace kestros::reports
