/*
 * Writes each exported page to an image file of its own, named by pageFileName and committed
 * before the next page starts. Committed files are listed in a guard that deletes them on the way
 * out, unless the loop reached its end and told it to keep them.
 */
#include "reports/export/PageImageFiles.h"

#include "reports/export/PageImage.h"
#include "reports/model/ReportErrors.h"
#include "reports/output/ExportError.h"
#include "reports/output/FileOutput.h"
#include "reports/pages/PageRange.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <vector>

namespace kestros::reports {
namespace {

// Removes the files of an export that did not end, unless told it ended.
class WrittenFiles {
public:
    // Runs on exceptions as well as on an early return, so the export loop needs no cleanup of its
    // own.
    ~WrittenFiles() {
        if (!kept_)
            for (const QString& f : files_)
                QFile::remove(f);
    }
    void add(const QString& file) { files_.push_back(file); }
    void keep() { kept_ = true; }

private:
    std::vector<QString> files_;
    bool kept_ = false;
};

} // namespace

QString pageFileName(const QString& chosen, std::size_t pageNumber, std::size_t lastPageNumber) {
    const QFileInfo info(chosen);
    const QString suffix = info.suffix();
    // Only the part after the last dot is the suffix, and the extra 1 drops that dot. Page 7 of a
    // last page 120 turns "a.b.png" into "a.b-007.png".
    const QString base = suffix.isEmpty() ? chosen : chosen.left(chosen.size() - suffix.size() - 1);
    const int digits = static_cast<int>(QString::number(lastPageNumber).size());
    const QString number = QStringLiteral("%1").arg(pageNumber, digits, 10, QLatin1Char('0'));
    return base + QLatin1Char('-') + number + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

ExportResult PageImageFilesExporter::writeFile(const PreparedReport& report, const ExportOptions& options,
                                           const TextMeasurer& measurer, ExportProgress* progress) const {
    checkImageDpi(options.dotsPerInch);
    const std::vector<std::size_t> pages = pagesToExport(report, options.pages);
    if (options.fileName.isEmpty())
        throw ExportError("Escolha o nome dos arquivos das imagens.");
    WrittenFiles written;
    // The padding follows the last page's number, not the count of pages: exporting pages 8 to 12
    // starts at "-08".
    const std::size_t last = pages.back() + 1;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        QSaveFile file(pageFileName(options.fileName, pages[i] + 1, last));
        openForExport(file);
        QImageWriter writer(&file, writerFormat());
        if (quality() >= 0)
            writer.setQuality(quality());
        if (!writer.write(pageImage(report, pages[i], options.dotsPerInch, measurer)))
            throw ExportError("Não foi possível escrever a imagem " + file.fileName().toStdString() + ".");
        commitExport(file);
        // Listed only once committed: until then QSaveFile has not touched the target name, and a
        // file already there must not be deleted. A stop after the last page still removes
        // everything.
        written.add(file.fileName());
        if (!goOn(progress, i + 1, pages.size()))
            return ExportResult::Cancelled;
    }
    written.keep();
    return ExportResult::Written;
}

} // namespace kestros::reports
