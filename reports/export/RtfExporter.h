#pragma once

#include "reports/export/Exporter.h"

namespace kestros::reports {

// The pages as an RTF document: a section per page, the paper's size and
// orientation, and every line of text in a frame placed on the page where it
// prints, in its font and alignment, so a word processor shows the layout of
// the printout and lets the text be edited. Rules and frame edges become frame
// borders; slanted lines, which such documents cannot place, are left out.
class RtfExporter final : public Exporter {
public:
    ExportFormat format() const override { return ExportFormat::Rtf; }
    QString title() const override { return QStringLiteral("Documento RTF"); }
    QString fileSuffix() const override { return QStringLiteral("rtf"); }

protected:
    ExportResult writeFile(const PreparedReport& report, const ExportOptions& options, const TextMeasurer& measurer,
                           ExportProgress* progress) const override;
};

} // namespace kestros::reports
