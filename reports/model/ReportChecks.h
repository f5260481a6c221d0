#pragma once

#include "reports/model/Report.h"

namespace kestros::reports {

// The rules every layout keeps, whoever made it: names of bands and objects
// present and unique, styles that exist, at most one band of each kind, a
// master data band bound to an alias, sizes that are finite and not negative.
// Throws ReportError naming the first broken rule.
void checkReport(const Report& report);

} // namespace kestros::reports
