#pragma once

#include "reports/model/ReportObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestros::reports {

// Report title: once, at the top of the first page. Page header and footer: at
// the top and bottom of every page. Master data: once per row of its data
// alias. Report summary: once, after the last row.
enum class BandKind : std::uint8_t { ReportTitle, PageHeader, MasterData, ReportSummary, PageFooter };
inline constexpr int kBandKindCount = 5;

std::string_view bandKindName(BandKind kind); // the model file's spelling, "report-title"…

struct Band {
    BandKind kind = BandKind::MasterData;
    std::string name;
    double height = 0;
    double left = 0;
    std::optional<double> width; // the page's printable width when not given
    std::string dataAlias;       // master data only
    std::vector<ReportObject> objects;
    friend bool operator==(const Band&, const Band&) = default;
};

} // namespace kestros::reports
