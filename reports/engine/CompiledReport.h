#pragma once

#include "reports/data/DataSources.h"
#include "reports/engine/PrepareContext.h"
#include "reports/model/Report.h"
#include "reports/pages/PreparedReport.h"

#include <cstddef>

namespace kestros::reports {

// Compiles a layout against its data, ready to be paged: band templates with
// resolved styles, constant texts in an arena, and the text source that
// writes fields and page numbers on demand.
//
// Checks the layout, binds every field to its source and compiles every text.
// Throws ReportError for a broken layout or an alias nobody registered, and
// ExpressionError (naming the object) for a text that cannot be evaluated.
PreparedReport::Layout compileReport(const Report& report, const DataSources& sources, const PrepareContext& context);

} // namespace kestros::reports
