#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The checks the decoder runs over whole columns. They are on the hot path of
// loading a packet, so each does its common good case in a branch-free pass the
// compiler can vectorise and looks for the offending row only once one failed.
namespace kestros::packet::checks {

inline constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Text offsets are rows + 1 32-bit little-endian numbers, as the packet has
// them, at any alignment.

// The first i with offsets[i + 1] < offsets[i] (reported as row i), or kNone.
std::size_t firstOffsetOutOfOrder(const char* offsets, std::size_t rows);

// The first NULL row whose text is not empty, or kNone.
std::size_t firstNullWithText(std::string_view bitmap, const char* offsets, std::size_t rows);

// The first NULL row whose `width` value bytes are not all zero, or kNone.
std::size_t firstNullWithValue(std::string_view bitmap, const char* values, std::size_t width, std::size_t rows);

} // namespace kestros::packet::checks
