#pragma once

#include "data/filter/FilterToken.h"

#include <string_view>
#include <vector>

namespace kestros::filter {

// Cuts a filter text into tokens, ending with an End token. A character that
// starts no token, or a quote left open, becomes an Invalid token and ends the
// list; the parser reports it in its context, so faults come in text order.
std::vector<Token> tokenizeFilter(std::string_view text);

} // namespace kestros::filter
