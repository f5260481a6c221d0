#pragma once

#include "reports/model/Appearance.h"
#include "reports/model/Box.h"
#include "reports/model/DisplayFormat.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kestros::reports {

enum class HAlign : std::uint8_t { Left, Right, Center };
enum class VAlign : std::uint8_t { Top, Center, Bottom };

// Space between an object's box and its text, in report units.
struct Padding {
    double x = 2;
    double y = 1;
    friend bool operator==(const Padding&, const Padding&) = default;
};

// A box of text. The text mixes literal text with expressions in brackets:
// fields as [ALIAS."FIELD"] and the variables [Date], [Time], [Page#] and
// [TotalPages#]; "[[" writes one "[". The font, frame and fill come from the
// named style unless the object gives its own.
struct TextObject {
    std::string name;
    Box box;
    BandAnchor anchor = BandAnchor::None;
    bool autoWidth = false; // as wide as its text (plus padding), measured when prepared
    std::string text;
    std::string style;
    std::optional<FontSpec> font;
    std::optional<Frame> frame;
    std::optional<Rgb> fill;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true; // off: each line of the text stays one line, cut at the box
    bool clipped = true;  // off: text may run outside the box
    Padding padding;
    DisplayFormat format;
    friend bool operator==(const TextObject&, const TextObject&) = default;
};

} // namespace kestros::reports
