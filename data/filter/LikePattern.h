#pragma once

#include <string_view>

namespace kestros::filter {

// Whether text matches a LIKE pattern: '%' stands for any run of characters,
// '_' for exactly one character (not one byte: 'Jo_o' matches "João"). Runs in
// time proportional to text × pattern at worst, without recursion, so a hostile
// pattern of many '%' cannot exhaust the stack.
bool likeMatches(std::string_view text, std::string_view pattern, bool foldCase);

} // namespace kestros::filter
