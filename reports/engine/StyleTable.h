#pragma once

#include "reports/model/Report.h"
#include "reports/pages/BandTemplate.h"

#include <vector>

namespace kestros::reports {

// The distinct fonts and fills of a report's texts, each given an id once: a
// text's own font and fill win over its style's, and the style's over the
// report's default font.
class StyleTable {
public:
    explicit StyleTable(const Report& report) : report_(report) {}

    StyleId idOf(const TextObject& object);
    Frame frameOf(const TextObject& object) const;
    std::vector<PreparedStyle> take() { return std::move(styles_); }

private:
    const Report& report_;
    std::vector<PreparedStyle> styles_;
};

} // namespace kestros::reports
