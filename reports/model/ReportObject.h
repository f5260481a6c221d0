#pragma once

#include "reports/model/LineObject.h"
#include "reports/model/TextObject.h"

#include <string>
#include <variant>

namespace kestros::reports {

// Any object a band holds. New kinds join the variant, so every place that
// must handle them is found by the compiler.
using ReportObject = std::variant<TextObject, LineObject>;

inline const std::string& objectName(const ReportObject& o) {
    return std::visit([](const auto& x) -> const std::string& { return x.name; }, o);
}
inline const Box& objectBox(const ReportObject& o) {
    return std::visit([](const auto& x) -> const Box& { return x.box; }, o);
}
inline Box& objectBox(ReportObject& o) {
    return std::visit([](auto& x) -> Box& { return x.box; }, o);
}
inline BandAnchor objectAnchor(const ReportObject& o) {
    return std::visit([](const auto& x) { return x.anchor; }, o);
}

} // namespace kestros::reports
