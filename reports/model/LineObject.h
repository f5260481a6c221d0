#pragma once

#include "reports/model/Appearance.h"
#include "reports/model/Box.h"

#include <string>

namespace kestros::reports {

// A straight line from the box's top left to its bottom right corner: a box of
// height 0 is a horizontal line, of width 0 a vertical one.
struct LineObject {
    std::string name;
    Box box;
    BandAnchor anchor = BandAnchor::None;
    double lineWidth = 1;
    Rgb colour;
    friend bool operator==(const LineObject&, const LineObject&) = default;
};

} // namespace kestros::reports
