/*
 * Does the arithmetic of dragging a grip: the point is snapped to the grid, the sides held by the
 * grip move to it, and the box is brought within the limits.
 */
#include "reports/widgets/designer/BoxGeometry.h"

#include <algorithm>
#include <cmath>

namespace kestros::reports {

// Halves round away from zero: with a step of 5, 12.5 gives 15 and -12.5 gives -15.
double snapped(double value, double step) { return step > 0 ? std::round(value / step) * step : value; }

Box resizedBox(const Box& box, Grip grip, QPointF point, double gridStep) {
    const double x = snapped(point.x(), gridStep);
    const double y = snapped(point.y(), gridStep);
    double left = box.left, top = box.top, right = box.right(), bottom = box.bottom();
    const bool movesLeft = grip == Grip::TopLeft || grip == Grip::Left || grip == Grip::BottomLeft;
    const bool movesRight = grip == Grip::TopRight || grip == Grip::Right || grip == Grip::BottomRight;
    const bool movesTop = grip == Grip::TopLeft || grip == Grip::Top || grip == Grip::TopRight;
    const bool movesBottom = grip == Grip::BottomLeft || grip == Grip::Bottom || grip == Grip::BottomRight;
    // A corner grip moves two sides. Sides not held keep their place even off the grid. Dragging
    // the left of a box from 10 to 50 to x = 70 gives left 50 and width 0.
    if (movesLeft)
        left = std::min(x, right);
    if (movesRight)
        right = std::max(x, left);
    if (movesTop)
        top = std::min(y, bottom);
    if (movesBottom)
        bottom = std::max(y, top);
    return clampedBox(Box{left, top, right - left, bottom - top});
}

Box clampedBox(Box box) {
    box.left = std::clamp(box.left, -kFarthest, kFarthest);
    box.top = std::clamp(box.top, -kFarthest, kFarthest);
    box.width = std::clamp(box.width, 0.0, kFarthest);
    box.height = std::clamp(box.height, 0.0, kFarthest);
    return box;
}

} // namespace kestros::reports
