/*
 * Cuts the code out of a cost-centre box text in two ways that differ when the separator is
 * missing: one then gives an empty string, the other the whole text.
 */
#include "posting/CostCentreCode.h"

namespace kestros {
namespace {

constexpr std::string_view kSeparator = " - ";

std::string_view trimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

} // namespace

std::string costCentreCode(std::string_view boxText) {
    const auto at = boxText.find(kSeparator);
    return at == std::string_view::npos ? std::string() : std::string(boxText.substr(0, at));
}

std::string lookedUpCostCentreCode(std::string_view boxText) {
    // Without a separator find gives npos, and substr(0, npos) keeps everything.
    return std::string(trimBlanks(boxText.substr(0, boxText.find(kSeparator))));
}

} // namespace kestros
