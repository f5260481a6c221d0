#pragma once

#include <string_view>

namespace kestros::reports {

// Aliases and field names compare without regard to ASCII letter case.
bool sameName(std::string_view a, std::string_view b);

} // namespace kestros::reports
