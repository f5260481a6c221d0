/*
 * Holds the steps an export shares: settling which pages to write once the preparation has ended,
 * opening and committing the file with errors worded for the user, and passing progress on.
 */
#include "reports/export/ExportPages.h"

#include "reports/model/FileErrorText.h"
#include "reports/model/ReportErrors.h"
#include "reports/pages/PreparedReport.h"

#include <cerrno>

namespace kestros::reports {

std::vector<std::size_t> pagesToExport(const PreparedReport& report, const PageRange& range) {
    if (report.waitUntilFinished() != PreparationState::Complete)
        throw ExportError("O relatório não foi preparado por inteiro; não há o que exportar.");
    const std::size_t count = report.pageCount();
    // A last page of 0 means up to the end, and one past the end is cut back: with 5 pages, 3 to 9
    // becomes 3 to 5.
    const std::size_t last = range.last == 0 || range.last > count ? count : range.last;
    // An empty report fails here too, since its last page is 0.
    if (range.first < 1 || range.first > last)
        throw ExportError("O intervalo de páginas não tem nenhuma página do relatório.");
    std::vector<std::size_t> pages;
    for (std::size_t p = range.first; p <= last; ++p)
        pages.push_back(p - 1);
    return pages;
}

void openForExport(QSaveFile& file) {
    // Cleared first so that the message can't pick up the error of an earlier call.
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

} // namespace kestros::reports
