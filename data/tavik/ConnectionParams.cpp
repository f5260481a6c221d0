/*
 * Looks up a value in a list of name=value lines, ignoring case in the name; the first match wins,
 * and a missing name reads like an empty value.
 */
#include "data/tavik/ConnectionParams.h"

#include "data/table/TextCollation.h"

namespace kestros {
namespace {

bool isNamed(const std::string& line, std::string_view name) {
    // Splits at the first equals sign, so a value may contain more of them.
    const auto eq = line.find('=');
    return eq != std::string::npos && textEquals(std::string_view(line).substr(0, eq), name, true);
}

} // namespace

std::string paramValue(const ConnectionParams& params, std::string_view name) {
    for (const auto& line : params)
        if (isNamed(line, name))
            return line.substr(line.find('=') + 1);
    return {};
}

} // namespace kestros
