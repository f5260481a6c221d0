/*
 * Divides bands among pages by moving a position, y_, down the page by each band's height. Every
 * call of next() fills one page and carries the row, page number and summary state over to the
 * following call, so a planner runs through the report once. The footer is placed last, but fits()
 * keeps its space free from the start.
 */
#include "reports/engine/PagePlanner.h"

#include "reports/model/Units.h"

namespace kestros::reports {

PagePlanner::PagePlanner(const std::vector<BandTemplate>& bands, double printableHeight, std::size_t rowCount)
    : pageHeight_(printableHeight) {
    for (const BandTemplate& b : bands)
        heights_.push_back(b.height);
    title_ = bandOf(bands, BandKind::ReportTitle);
    header_ = bandOf(bands, BandKind::PageHeader);
    master_ = bandOf(bands, BandKind::MasterData);
    summary_ = bandOf(bands, BandKind::ReportSummary);
    footer_ = bandOf(bands, BandKind::PageFooter);
    // Without a master band there are no rows to wait for, whatever count was passed in.
    rowCount_ = master_ ? rowCount : 0;
    summaryDone_ = !summary_;
}

std::optional<std::uint16_t> PagePlanner::bandOf(const std::vector<BandTemplate>& bands, BandKind kind) const {
    for (std::size_t i = 0; i < bands.size(); ++i)
        if (bands[i].kind == kind)
            return static_cast<std::uint16_t>(i);
    return std::nullopt;
}

double PagePlanner::heightOf(std::optional<std::uint16_t> band) const { return band ? heights_[*band] : 0; }

std::uint32_t PagePlanner::contextRow(std::size_t row) const {
    if (rowCount_ == 0)
        return kNoRow;
    // Past the end the last row is used: with 10 rows, the summary asks for row 10 and gets 9.
    return static_cast<std::uint32_t>(row < rowCount_ ? row : rowCount_ - 1);
}

void PagePlanner::place(std::vector<BandInstance>& page, std::uint16_t band, std::uint32_t row) {
    BandInstance b;
    b.top = y_;
    b.firstRow = row;
    b.band = band;
    page.push_back(b);
    y_ += heights_[band];
}

bool PagePlanner::fits(double height) const {
    // The epsilon absorbs the rounding that builds up as heights are added.
    return fresh_ || y_ + height <= pageHeight_ - heightOf(footer_) + kUnitEpsilon;
}

void PagePlanner::placeRows(std::vector<BandInstance>& page) {
    const double h = heights_[*master_];
    BandInstance run;
    run.top = y_;
    run.firstRow = static_cast<std::uint32_t>(row_);
    run.rowCount = 0;
    run.band = *master_;
    // Clearing fresh_ lets only the first row skip the height check. On a page of 100 with a
    // header of 20, a footer of 10 and rows of 30, rows end at 50 and 80; a third would reach 110,
    // past the limit of 90.
    while (row_ < rowCount_ && fits(h)) {
        ++run.rowCount;
        ++row_;
        y_ += h;
        fresh_ = false;
    }
    if (run.rowCount > 0)
        page.push_back(run);
}

bool PagePlanner::next(std::vector<BandInstance>& page) {
    page.clear();
    if (done_)
        return false;
    y_ = 0;
    const std::size_t firstRowOfPage = row_;
    if (pageNumber_ == 0 && title_)
        place(page, *title_, contextRow(0));
    if (header_)
        place(page, *header_, contextRow(row_));
    // A title takes space that the next page will have free, so a first page with one is not fresh
    // and a row that does not fit moves on.
    fresh_ = pageNumber_ > 0 || !title_;
    if (row_ < rowCount_)
        placeRows(page);
    if (row_ == rowCount_ && !summaryDone_ && fits(heightOf(summary_))) {
        place(page, *summary_, contextRow(rowCount_));
        summaryDone_ = true;
    }
    if (footer_) {
        y_ = pageHeight_ - heightOf(footer_);
        // The footer takes the last row placed on this page, or the current position, clamped,
        // when the page has none.
        place(page, *footer_, contextRow(row_ > firstRowOfPage ? row_ - 1 : row_));
    }
    ++pageNumber_;
    done_ = row_ == rowCount_ && summaryDone_;
    return true;
}

std::size_t PagePlanner::countPages() const {
    // The copy starts from the present state, so the count is the report's total only before the
    // first next().
    PagePlanner dry = *this;
    std::vector<BandInstance> page;
    std::size_t n = 0;
    while (dry.next(page))
        ++n;
    return n;
}

} // namespace kestros::reports
