/*
 * Replays already composed pages onto a PDF, one text line at a time, with no layout work of its
 * own. Page size and report units are set before the first draw. Fonts are built once per style,
 * ahead of the page loop.
 */
#include "bench/reports/BarePdf.h"

#include "reports/engine/QtFonts.h"
#include "reports/render/PagePainter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace kestros::bench {

void drawTextsToPdf(const reports::PreparedReport& report, const std::vector<reports::PageItems>& pages,
                    const QString& fileName) {
    QPdfWriter writer(fileName);
    const QPageSize size(QSizeF(report.page().paperWidthMm(), report.page().paperHeightMm()), QPageSize::Millimeter,
                         QString(), QPageSize::ExactMatch);
    writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    QPainter painter(&writer);
    reports::useReportUnits(painter);
    // Filled in the order of report.styles(), because t.style indexes this vector below.
    std::vector<QFont> fonts;
    for (const reports::PreparedStyle& s : report.styles())
        fonts.push_back(reports::qtFont(s.font, writer));
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // The writer starts out on its first page, so three pages need two calls to newPage.
        if (p > 0)
            writer.newPage();
        for (const reports::PlacedText& t : pages[p].texts) {
            painter.setFont(fonts[t.style]);
            for (const reports::TextLine& l : t.lines)
                painter.drawText(QPointF(l.x, l.baseline), t.line(l).toString());
        }
    }
}

} // namespace kestros::bench
