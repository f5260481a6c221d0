#pragma once

#include "reports/model/Box.h"

#include <QPointF>

namespace kestros::reports {

// The grips of a selected object: its corners and the middles of its sides.
// A line has two, at its ends (TopLeft and BottomRight).
enum class Grip { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

// The nearest multiple of step; step 0 leaves the value as it is.
double snapped(double value, double step);

// The box after dragging one grip to `point` (band coordinates), the opposite
// sides staying put. A side dragged past its opposite stops there, leaving a
// size of 0: the layout has no negative sizes.
Box resizedBox(const Box& box, Grip grip, QPointF point, double gridStep);

// Positions and sizes as far as the model file takes them.
inline constexpr double kFarthest = 100000;
Box clampedBox(Box box);

} // namespace kestros::reports
