/*
 * Lines boxes up in two passes: the first finds the outermost edges of all the objects, the second
 * moves each box along one axis and leaves its size alone. Horizontal edges are compared in page
 * coordinates, vertical ones in those of each band.
 */
#include "reports/widgets/designer/Alignment.h"

#include <algorithm>
#include <limits>

namespace kestros::reports {

std::vector<Box> alignedBoxes(const std::vector<AlignedObject>& objects, AlignTo to) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    double minLeft = inf, maxRight = -inf, minTop = inf, maxBottom = -inf;
    for (const AlignedObject& o : objects) {
        minLeft = std::min(minLeft, o.bandLeft + o.box.left);
        maxRight = std::max(maxRight, o.bandLeft + o.box.right());
        minTop = std::min(minTop, o.box.top);
        maxBottom = std::max(maxBottom, o.box.bottom());
    }
    // With no objects the middles are not numbers, but the second loop does not run and the result
    // is empty.
    const double midX = (minLeft + maxRight) / 2;
    const double midY = (minTop + maxBottom) / 2;
    std::vector<Box> boxes;
    boxes.reserve(objects.size());
    for (const AlignedObject& o : objects) {
        Box b = o.box;
        switch (to) {
        case AlignTo::Lefts:
            // Back from page to band: with minLeft 30, an object whose band starts at 10 gets a
            // left of 20.
            b.left = minLeft - o.bandLeft;
            break;
        case AlignTo::Rights:
            b.left = maxRight - o.bandLeft - b.width;
            break;
        case AlignTo::HorizontalCentres:
            b.left = midX - o.bandLeft - b.width / 2;
            break;
        case AlignTo::Tops:
            b.top = minTop;
            break;
        case AlignTo::Bottoms:
            b.top = maxBottom - b.height;
            break;
        case AlignTo::VerticalCentres:
            b.top = midY - b.height / 2;
            break;
        }
        boxes.push_back(b);
    }
    return boxes;
}

} // namespace kestros::reports
