#pragma once

#include "reports/model/Box.h"

#include <vector>

namespace kestros::reports {

enum class AlignTo { Lefts, Rights, HorizontalCentres, Tops, Bottoms, VerticalCentres };

// An object's box and the left of its band on the page.
struct AlignedObject {
    Box box;
    double bandLeft = 0;
};

// The boxes of several objects lined up on the outermost of them (the
// leftmost left, the lowest bottom; centres on the middle of all of them).
// Sides and horizontal centres line up on the page, across bands: a column's
// title over its field. Tops, bottoms and vertical centres line up inside
// each object's band, since where a band stands on the canvas is not where
// it prints.
std::vector<Box> alignedBoxes(const std::vector<AlignedObject>& objects, AlignTo to);

} // namespace kestros::reports
