#pragma once

#include "data/table/ColumnBuffer.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace kestros {

// Where each text of a column starts in the column's bytes: rows + 1
// positions, the last one the end of the last text, never decreasing, each
// below 4 GiB.
//
// Kept as 32-bit numbers, positions would take a sixth of a ledger's memory,
// so they are kept as 16-bit distances from the start of their block of
// kBlockRows rows, each block with its own 32-bit start. Each block also
// keeps the distance to its end (the next block's first position), so that a
// row's start and end come from one block and two neighbouring distances.
// Once a block's texts pass 64 KiB (an average of 256 bytes a row: long
// memos, not ledger texts) the column keeps plain 32-bit positions instead.
class TextPositions {
public:
    static constexpr unsigned kBlockShift = 8;
    static constexpr std::size_t kBlockRows = std::size_t{1} << kBlockShift;

    TextPositions() { clear(); }

    std::size_t size() const { return count_; }
    std::uint32_t operator[](std::size_t i) const {
        if (wide_) [[unlikely]]
            return positions_[i];
        return blocks_[i >> kBlockShift] + deltas_[i + (i >> kBlockShift)];
    }
    std::uint32_t back() const { return (*this)[count_ - 1]; }
    // Positions i and i + 1 (i + 1 < size()): where row i's text starts and ends.
    std::pair<std::uint32_t, std::uint32_t> span(std::size_t i) const {
        if (wide_) [[unlikely]]
            return {positions_[i], positions_[i + 1]};
        const std::uint32_t base = blocks_[i >> kBlockShift];
        const std::size_t at = i + (i >> kBlockShift);
        return {base + deltas_[at], base + deltas_[at + 1]};
    }
    // Where position i is kept, for a reader that asks for it ahead of time.
    const void* whereIs(std::size_t i) const {
        return wide_ ? static_cast<const void*>(positions_.data() + i)
                     : static_cast<const void*>(deltas_.data() + i + (i >> kBlockShift));
    }

    // One position more; never below the last.
    void push_back(std::uint32_t position) {
        if ((count_ & (kBlockRows - 1)) != 0 && !wide_) {
            const std::uint32_t delta = position - blocks_.back();
            if (delta <= 0xFFFFu) [[likely]] {
                deltas_.push_back(static_cast<std::uint16_t>(delta));
                ++count_;
                return;
            }
        }
        pushSlowly(position);
    }
    // The packet's layout: positions as 32-bit little-endian numbers, at any
    // alignment, checked beforehand (in order).
    //
    // positions[1..n] each moved by `shift`: the rows of a packet block, whose
    // positions count from 0, after those already here (shift = back()).
    void appendShifted(const char* positions, std::size_t n, std::uint32_t shift);
    // n positions at once, in place of these.
    void assign(const char* positions, std::size_t n);
    // n positions from position `from` on, as 32-bit little-endian numbers
    // (the packet's layout), at any alignment.
    void copyTo(std::size_t from, std::size_t n, char* out) const;

    // Keeps the first n positions (1 <= n <= size()).
    void truncate(std::size_t n);
    // Back to a single position, 0.
    void clear();
    void reserve(std::size_t n);
    void shrink_to_fit();
    // Positions there is room for without growing.
    std::size_t capacity() const {
        return wide_ ? positions_.capacity() : count_ + deltas_.capacity() - deltas_.size();
    }
    std::size_t memoryBytes() const;

    friend bool operator==(const TextPositions& a, const TextPositions& b);

private:
    void pushSlowly(std::uint32_t position);
    void widen();
    void appendRange(const char* positions, std::size_t n, std::uint32_t shift);

    // Compact: each block's first position, and kBlockRows + 1 distances per
    // block (its positions and its end), the last block's as far as it goes:
    // position i at i + i / kBlockRows.
    ColumnBuffer<std::uint32_t> blocks_;
    ColumnBuffer<std::uint16_t> deltas_;
    // Wide: the positions themselves.
    ColumnBuffer<std::uint32_t> positions_;
    bool wide_ = false;
    std::size_t count_ = 0;
};

} // namespace kestros
