#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestros {

// A connection's parameter list: lines of "name=value" ("user_name=ANA",
// "password=..."). Names compare without regard to case.
using ConnectionParams = std::vector<std::string>;

// The value of the first line named `name`; empty when there is none.
std::string paramValue(const ConnectionParams& params, std::string_view name);

} // namespace kestros
