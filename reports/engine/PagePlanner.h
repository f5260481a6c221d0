#pragma once

#include "reports/pages/BandTemplate.h"
#include "reports/pages/PageContent.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kestros::reports {

// Lays bands out on pages, one page per call: the report title once at the
// top of the first page, the page header at the top of every page, master
// data rows below it while the next row fits above the page footer, the
// report summary once after the last row (on a page of its own when it does
// not fit), the page footer at the bottom of every page. A band that does not
// fit even on a fresh page is placed there anyway, so paging always ends.
//
// Bands do not grow with their texts, so paging needs only their heights.
class PagePlanner {
public:
    PagePlanner(const std::vector<BandTemplate>& bands, double printableHeight, std::size_t rowCount);

    // Fills `page` with the next page's bands; false when every page is out.
    bool next(std::vector<BandInstance>& page);
    std::size_t countPages() const; // by a dry run of a copy

private:
    std::optional<std::uint16_t> bandOf(const std::vector<BandTemplate>& bands, BandKind kind) const;
    double heightOf(std::optional<std::uint16_t> band) const;
    void place(std::vector<BandInstance>& page, std::uint16_t band, std::uint32_t row);
    bool fits(double height) const;
    void placeRows(std::vector<BandInstance>& page);
    std::uint32_t contextRow(std::size_t row) const;

    std::vector<double> heights_;
    std::optional<std::uint16_t> title_, header_, master_, summary_, footer_;
    double pageHeight_;
    std::size_t rowCount_;

    std::size_t row_ = 0;
    std::size_t pageNumber_ = 0;
    bool summaryDone_ = false;
    bool done_ = false;
    double y_ = 0;
    bool fresh_ = false; // nothing but the page header on the page yet: a new page would not help
};

} // namespace kestros::reports
