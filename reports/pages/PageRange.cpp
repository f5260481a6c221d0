/*
 * Turns a 1-based page range into 0-based indexes once the report's preparation has ended.
 */
#include "reports/pages/PageRange.h"

#include "reports/output/ExportError.h"
#include "reports/pages/PreparedReport.h"

namespace kestros::reports {

std::vector<std::size_t> pagesToExport(const PreparedReport& report, const PageRange& range) {
    if (report.waitUntilFinished() != PreparationState::Complete)
        throw ExportError("O relatório não foi preparado por inteiro; não há o que exportar.");
    const std::size_t count = report.pageCount();
    // With 10 pages, 3 to 0 and 3 to 50 both end at 10 and give indexes 2 to 9; an empty report
    // gives last 0, which the next check refuses.
    const std::size_t last = range.last == 0 || range.last > count ? count : range.last;
    if (range.first < 1 || range.first > last)
        throw ExportError("O intervalo de páginas não tem nenhuma página do relatório.");
    std::vector<std::size_t> pages;
    for (std::size_t p = range.first; p <= last; ++p)
        pages.push_back(p - 1);
    return pages;
}

} // namespace kestros::reports
