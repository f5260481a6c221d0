#pragma once

#include <cstddef>
#include <functional>

namespace kestros {

// Told now and then, while the rows of a result arrive, how many have
// arrived so far; never told at all when the result is small. It runs on the
// thread that fetches, in the middle of the fetch: it may show the count and
// let the window paint, but must not run statements nor close the table.
using RowProgress = std::function<void(std::size_t rowsSoFar)>;

// How many rows a fetch lets pass between two reports: often enough for a
// count that moves, rare enough to cost nothing beside the fetch itself.
inline constexpr std::size_t kRowProgressStep = 4096;

} // namespace kestros
