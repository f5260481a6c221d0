#pragma once

#include "reports/model/Appearance.h"

#include <QColor>
#include <QFont>

class QPaintDevice;

namespace kestros::reports {

// The QFont that draws `font` at its size in report units on `device` when the
// painter's coordinates are report units (one unit is 1/96 inch on the
// device). Hinting and kerning are off, so that text keeps the widths it was
// measured with, at every resolution.
QFont qtFont(const FontSpec& font, const QPaintDevice& device);

inline QColor qtColour(const Rgb& c) { return QColor(c.red, c.green, c.blue); }

} // namespace kestros::reports
