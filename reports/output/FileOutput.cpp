/*
 * Writes export files through QSaveFile, which gathers the bytes in a temporary file and puts it
 * in place only on commit. writePageByPage opens the file, writes head, pages and tail in order
 * and commits last, so an exception or a stop on the way leaves no new file. Failures become
 * ExportErrors that name the file.
 */
#include "reports/output/FileOutput.h"

#include "reports/model/FileErrorText.h"
#include "reports/output/ExportError.h"

#include <cerrno>

namespace kestros::reports {
namespace {

void put(QSaveFile& file, std::string_view bytes) {
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        throw ExportError("Não foi possível gravar o arquivo " + file.fileName().toStdString() + ".");
}

} // namespace

void openForExport(QSaveFile& file) {
    // Cleared first so that the errno passed to fileErrorText cannot come from an earlier call.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        throw ExportError("Não foi possível criar o arquivo " + file.fileName().toStdString() + ": " +
                          fileErrorText(file, errno));
}

void commitExport(QSaveFile& file) {
    errno = 0;
    if (!file.commit())
        throw ExportError("Não foi possível gravar o arquivo " + file.fileName().toStdString() + ": " +
                          fileErrorText(file, errno));
}

bool goOn(ExportProgress* progress, std::size_t done, std::size_t total) {
    return !progress || progress->pageWritten(done, total);
}

ExportResult writePageByPage(QSaveFile& file, std::string_view head, std::size_t count,
                             const std::function<std::string(std::size_t i)>& page, std::string_view tail,
                             ExportProgress* progress) {
    openForExport(file);
    put(file, head);
    for (std::size_t i = 0; i < count; ++i) {
        put(file, page(i));
        // Also asked after the last page, so the export can still be stopped before the tail.
        if (!goOn(progress, i + 1, count)) {
            file.cancelWriting();
            return ExportResult::Cancelled;
        }
    }
    put(file, tail);
    commitExport(file);
    return ExportResult::Written;
}

} // namespace kestros::reports
