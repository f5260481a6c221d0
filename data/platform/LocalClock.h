#pragma once

#include "data/table/DateTime.h"

namespace kestros::platform {

// The workstation's local date and time, to the millisecond: what the user's
// own clock reads, for the two-digit years they type and the times logged.
DateTime localNow();

} // namespace kestros::platform
