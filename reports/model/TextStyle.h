#pragma once

#include "reports/model/Appearance.h"

#include <optional>
#include <string>

namespace kestros::reports {

// A named look that text objects refer to by name: changing the style changes
// every object that uses it and does not override the part in question.
struct TextStyle {
    std::string name;
    FontSpec font;
    Frame frame;
    std::optional<Rgb> fill;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

} // namespace kestros::reports
