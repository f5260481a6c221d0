#pragma once

namespace kestros {

// How a filter compares texts; the table passes its current settings to each
// evaluation, so switching an option does not need the text parsed again.
struct FilterOptions {
    bool caseInsensitive = false;  // texts compare with letter case folded
    bool noPartialCompare = false; // 'ABC*' = X means exactly 'ABC*', not "begins with ABC"
};

} // namespace kestros
