/*
 * Maps each band kind to its fixed model-file spelling, also used in checkReport's duplicate-band
 * message; a value outside the enum falls through to "page-footer".
 */
#include "reports/model/Band.h"

namespace kestros::reports {

std::string_view bandKindName(BandKind kind) {
    switch (kind) {
    case BandKind::ReportTitle:
        return "report-title";
    case BandKind::PageHeader:
        return "page-header";
    case BandKind::MasterData:
        return "master-data";
    case BandKind::ReportSummary:
        return "report-summary";
    case BandKind::PageFooter:
        break;
    }
    return "page-footer";
}

} // namespace kestros::reports
