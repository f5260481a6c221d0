/*
 * Writes the chosen pages as text, composing and converting one at a time so that only the current
 * page's text is held here. The bytes go to a QSaveFile, which takes the target's name only on
 * commit, so a cancelled export leaves an old file as it was.
 */
#include "reports/export/TextExporter.h"

#include "reports/engine/PageComposer.h"
#include "reports/export/TextGrid.h"
#include "reports/output/FileOutput.h"
#include "reports/pages/PageRange.h"
#include "reports/pages/PreparedReport.h"

#include <QSaveFile>

namespace kestros::reports {

ExportResult TextExporter::writeFile(const PreparedReport& report, const ExportOptions& options,
                                         const TextMeasurer& measurer, ExportProgress* progress) const {
    const std::vector<std::size_t> pages = pagesToExport(report, options.pages);
    QSaveFile file(options.fileName);
    openForExport(file);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The form feed leads each page but the first: three pages get two, and none ends the
        // file.
        std::string text = i > 0 ? std::string("\f") : std::string();
        text += pageAsText(composePage(report, pages[i], measurer), report.marginLeft(), kCharWidth, kLinePitch);
        file.write(text.data(), static_cast<qint64>(text.size()));
        if (!goOn(progress, i + 1, pages.size())) {
            file.cancelWriting();
            return ExportResult::Cancelled;
        }
    }
    commitExport(file);
    return ExportResult::Written;
}

} // namespace kestros::reports
