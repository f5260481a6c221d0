#pragma once

#include "reports/model/Appearance.h"
#include "reports/model/Band.h"
#include "reports/model/Box.h"
#include "reports/model/TextObject.h"
#include "reports/pages/StringArena.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestros::reports {

using StyleId = std::uint16_t;

// A font and fill shared by the texts that use them; texts refer to it by id.
struct PreparedStyle {
    FontSpec font;
    std::optional<Rgb> fill;
    friend bool operator==(const PreparedStyle&, const PreparedStyle&) = default;
};

enum class ObjectKind : std::uint8_t { Text, Line };

// One object of a band as every instance of the band places it: the layout's
// object with its style resolved. A text that is the same on every instance
// (no fields, no page numbers) is kept once, in constantText.
struct ObjectTemplate {
    ObjectKind kind = ObjectKind::Text;
    std::string name;
    Box box; // in the band; anchors are applied when a page is composed
    BandAnchor anchor = BandAnchor::None;
    bool autoWidth = false;
    // Text objects
    StyleId style = 0;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool clipped = true;
    Padding padding;
    Frame frame;
    StringArena::Id constantText = StringArena::kNone; // kNone: asked of the report's text source
    // Line objects
    double lineWidth = 1;
    Rgb colour;
};

struct BandTemplate {
    BandKind kind = BandKind::MasterData;
    std::string name;
    double left = 0;
    double width = 0;
    double height = 0;
    std::vector<ObjectTemplate> objects;
};

} // namespace kestros::reports
