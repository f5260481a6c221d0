#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The constants both sides of the result packet agree on; docs/packet-format.md
// describes the layout byte by byte.
namespace kestros::packet::format {

// Value blocks go between the packet and ColumnData with plain copies, which is
// only right where the host stores integers and doubles little-endian.
static_assert(std::endian::native == std::endian::little, "the result packet codec needs a little-endian host");

inline constexpr std::string_view kMagic{"KSRP", 4};
inline constexpr std::uint16_t kVersion = 1;
// The streamed form: the same descriptors and sections, but rows come in
// blocks and the count comes last, so a writer can send rows while it still
// fetches them.
inline constexpr std::uint16_t kStreamVersion = 2;

// Header: magic, version u16, flags u16, column count u32, row count u64.
inline constexpr std::size_t kHeaderBytes = 4 + 2 + 2 + 4 + 8;
// Streamed header: magic, version u16, flags u16, column count u32, descriptor bytes u32.
inline constexpr std::size_t kStreamHeaderBytes = 4 + 2 + 2 + 4 + 4;
// What opens each record of a stream after the descriptors (u32): a block's
// row count, or one of these two.
inline constexpr std::uint32_t kStreamEndTag = 0;            // then u64 total rows
inline constexpr std::uint32_t kStreamFailureTag = 0xFFFFFFFF; // then u32 length and the report
// Header flags: none are defined yet; a reader refuses bits it does not know,
// since a later writer would only set one for something this reader would get wrong.
inline constexpr std::uint16_t kKnownHeaderFlags = 0;

// No result has more columns than this (Firebird's own limit is far lower), and
// the bound keeps a made-up count from reserving the table's column vectors.
inline constexpr std::uint32_t kMaxColumns = 65535;

// Smallest column descriptor: empty name, type, size, scale, empty origin.
inline constexpr std::size_t kMinDescriptorBytes = 2 + 1 + 4 + 2 + 2;

// The byte that opens each column's data section.
inline constexpr std::uint8_t kSectionHasNulls = 0x01;
inline constexpr std::uint8_t kKnownSectionFlags = kSectionHasNulls;

inline constexpr std::size_t bitmapBytes(std::size_t rows) noexcept { return rows / 8 + (rows % 8 != 0); }

} // namespace kestros::packet::format
