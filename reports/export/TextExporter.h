#pragma once

#include "reports/export/Exporter.h"

namespace kestros::reports {

// Plain UTF-8 text laid out like the pages: each text on a character grid at
// its place (a column per kCharWidth units, aligned as on paper, cut at its
// box), lines in the order they stand with blank lines for wide gaps, and a
// form feed between pages. Graphic lines and frames are left out.
class TextExporter final : public Exporter {
public:
    static constexpr double kCharWidth = 6.5; // report units per column
    static constexpr double kLinePitch = 16;  // report units per line

    ExportFormat format() const override { return ExportFormat::Text; }
    QString title() const override { return QStringLiteral("Arquivo texto"); }
    QString fileSuffix() const override { return QStringLiteral("txt"); }

protected:
    ExportResult writeFile(const PreparedReport& report, const ExportOptions& options, const TextMeasurer& measurer,
                           ExportProgress* progress) const override;
};

} // namespace kestros::reports
