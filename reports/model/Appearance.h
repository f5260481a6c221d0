#pragma once

#include <cstdint>
#include <string>

namespace kestros::reports {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A font as the layout names it. The size is the font's pixel height in report
// units (16 for a title, 13 for a line of data; 10 points are 13.33 units).
struct FontSpec {
    std::string family = "Arial";
    double size = 40.0 / 3.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Rgb colour;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// One edge of an object's frame; the line is centred on the edge.
struct FrameLine {
    bool visible = false;
    double width = 1;
    Rgb colour;
    friend bool operator==(const FrameLine&, const FrameLine&) = default;
};

struct Frame {
    FrameLine top;
    FrameLine bottom;
    FrameLine left;
    FrameLine right;

    bool any() const { return top.visible || bottom.visible || left.visible || right.visible; }
    friend bool operator==(const Frame&, const Frame&) = default;
};

} // namespace kestros::reports
