#pragma once

#include "reports/pages/PageItems.h"

#include <string>

namespace kestros::reports {

// One composed page as lines of characters (see TextExporter), each line
// ending in "\n", trailing blanks dropped. `left` is the paper's x that
// becomes column 0.
std::string pageAsText(const PageItems& page, double left, double charWidth, double linePitch);

} // namespace kestros::reports
