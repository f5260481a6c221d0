#pragma once

#include "data/table/DateTime.h"
#include "reports/engine/ValueFormats.h"

namespace kestros::reports {

// What a preparation takes besides the layout and its data: the workstation's
// formats and the moment [Date] and [Time] print.
struct PrepareContext {
    ValueFormats formats;
    DateTime now;
};

} // namespace kestros::reports
