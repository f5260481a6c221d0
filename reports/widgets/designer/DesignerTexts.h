#pragma once

#include "reports/model/Band.h"

#include <QString>

namespace kestros::reports {

// What the designer calls things, in the words its users read.
QString bandKindTitle(BandKind kind); // "Cabeçalho de página"
QString designerTitle();              // the window's and the message boxes' title

inline constexpr BandKind kBandKinds[] = {BandKind::ReportTitle, BandKind::PageHeader, BandKind::MasterData,
                                          BandKind::ReportSummary, BandKind::PageFooter};

} // namespace kestros::reports
