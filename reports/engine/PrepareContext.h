#pragma once

#include "data/format/WorkstationFormat.h"
#include "data/table/DateTime.h"

namespace kestros::reports {

// What a preparation takes besides the layout and its data: the workstation's
// formats, as the window captured them, and the moment [Date] and [Time] print.
struct PrepareContext {
    WorkstationFormat formats;
    DateTime now;
};

} // namespace kestros::reports
