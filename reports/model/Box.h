#pragma once

#include <cstdint>

namespace kestros::reports {

// An object's place inside its band, in report units from the band's top left.
struct Box {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    double right() const { return left + width; }
    double bottom() const { return top + height; }
    friend bool operator==(const Box&, const Box&) = default;
};

// Where an object stands across its band, whatever the band's width turns out
// to be: kept where it is, against the band's left or right edge, centred, or
// stretched over the band's full width.
enum class BandAnchor : std::uint8_t { None, Left, Right, Center, Width };

} // namespace kestros::reports
