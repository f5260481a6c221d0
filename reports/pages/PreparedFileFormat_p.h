#pragma once

#include <cstddef>
#include <cstdint>

// What the writer and the reader of prepared report files agree on.
namespace kestros::reports::preparedfile {

// Eight bytes that no text file starts with; a transfer that mangles line
// ends or stops at a ^Z breaks them, and the reader says so at once.
inline constexpr char kMagic[8] = {'K', 'P', 'R', 'E', '\r', '\n', '\x1a', '\n'};
inline constexpr std::uint16_t kVersion = 1;

// Every block (the layout, then each page) is zlib-compressed on its own and
// kept under this size, so a reader never holds more than one page and a
// damaged length cannot make it ask for gigabytes.
inline constexpr std::uint32_t kMaxBlockBytes = 64u << 20;

} // namespace kestros::reports::preparedfile
