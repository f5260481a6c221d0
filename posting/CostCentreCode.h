#pragma once

#include <string>
#include <string_view>

namespace kestros {

// A cost-centre box reads "CODE - DESCRIPTION"; the code is what stands
// before the first " - ", blanks kept. A text without " - " has no code, as
// far as posting is concerned.
std::string costCentreCode(std::string_view boxText);

// The code as the cost-centre check looks it up: before the first " - ", or
// the whole text when there is none, with blanks at both ends removed.
std::string lookedUpCostCentreCode(std::string_view boxText);

} // namespace kestros
