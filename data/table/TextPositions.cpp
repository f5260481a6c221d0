/*
 * Keeps the start and end positions of a column's texts in one of two forms: 16-bit distances from
 * 32-bit block starts, or plain 32-bit positions once a distance no longer fits. Positions arrive
 * one by one through push_back, which leaves the uncommon cases to pushSlowly, or in bulk through
 * appendRange. Reads, copies and cuts choose by wide_, and in the compact form each finished block
 * holds one extra distance, its end, which shifts the index of later distances by one per block.
 */
#include "data/table/TextPositions.h"

#include <algorithm>
#include <cstring>

namespace kestros {
namespace {

constexpr std::size_t kBlockMask = TextPositions::kBlockRows - 1;

// Copied by memcpy because the packet's numbers may lie at any alignment.
std::uint32_t positionAt(const char* positions, std::size_t i) {
    std::uint32_t p;
    std::memcpy(&p, positions + 4 * i, 4);
    return p;
}

} // namespace

void TextPositions::clear() {
    // A column without rows still has one position, 0, so back() works and the first text starts
    // there.
    blocks_.assign(1, 0);
    deltas_.assign(1, 0);
    positions_.clear();
    wide_ = false;
    count_ = 1;
}

void TextPositions::widen() {
    positions_.resizeForOverwrite(count_);
    // Position 300 is in block 1, hence distance 301. The compact parts are read in full before
    // they are emptied.
    for (std::size_t i = 0; i < count_; ++i)
        positions_[i] = blocks_[i >> kBlockShift] + deltas_[i + (i >> kBlockShift)];
    blocks_ = {};
    deltas_ = {};
    wide_ = true;
}

void TextPositions::pushSlowly(std::uint32_t position) {
    if (!wide_) {
        // Reached from assign, which starts with no position at all: the first one given becomes
        // the start of block 0.
        if (count_ == 0) {
            blocks_.push_back(position);
            deltas_.push_back(0);
            count_ = 1;
            return;
        }
        // Within the last block, or its end when this position opens the next.
        const std::uint32_t delta = position - blocks_.back();
        // With a block starting at 1000, position 66535 still fits (distance 65535), while 66536
        // turns the column wide.
        if (delta <= 0xFFFFu) {
            deltas_.push_back(static_cast<std::uint16_t>(delta));
            // Position 256 is stored twice: as the end of block 0 (distance 256) and as the start
            // of block 1 (distance 257, value 0).
            if ((count_ & kBlockMask) == 0) {
                blocks_.push_back(position);
                deltas_.push_back(0);
            }
            ++count_;
            return;
        }
        widen();
    }
    positions_.push_back(position);
    ++count_;
}

void TextPositions::appendRange(const char* positions, std::size_t n, std::uint32_t shift) {
    std::size_t k = 0;
    while (k < n) {
        if (wide_) {
            std::uint32_t* const to = positions_.extend(n - k);
            for (std::size_t j = 0; j < n - k; ++j)
                to[j] = positionAt(positions, k + j) + shift;
            count_ += n - k;
            return;
        }
        // A position that opens a block needs the double entry made by pushSlowly, so it goes
        // alone.
        if (count_ == 0 || (count_ & kBlockMask) == 0) {
            push_back(positionAt(positions, k++) + shift);
            continue;
        }
        // The rest of the last block at once: one test of its span, then
        // distances in a loop the compiler turns into vector instructions.
        const std::size_t m = std::min(kBlockRows - (count_ & kBlockMask), n - k);
        // May wrap below zero on purpose: with shift 0 and a block start of 500, position 620
        // still gives 120 in 32-bit arithmetic.
        const std::uint32_t fromBase = shift - blocks_.back();
        // Positions never decrease, so testing the last covers the whole run. If it is too far,
        // they go one at a time until one widens the column, and the wide branch takes the rest.
        if (positionAt(positions, k + m - 1) + fromBase > 0xFFFFu) {
            push_back(positionAt(positions, k++) + shift);
            continue;
        }
        std::uint16_t* const to = deltas_.extend(m);
        for (std::size_t j = 0; j < m; ++j)
            to[j] = static_cast<std::uint16_t>(positionAt(positions, k + j) + fromBase);
        count_ += m;
        k += m;
    }
}

void TextPositions::appendShifted(const char* positions, std::size_t n, std::uint32_t shift) {
    // Skips the block's leading 0, which is the same place as the end already held. After 500, a
    // block of 0, 20, 35 adds 520 and 535.
    appendRange(positions + 4, n, shift);
}

void TextPositions::assign(const char* positions, std::size_t n) {
    if (n == 0) {
        clear();
        return;
    }
    blocks_.clear();
    deltas_.clear();
    positions_.clear();
    // Must precede reserve, which picks the buffers to grow by this flag.
    wide_ = false;
    count_ = 0;
    reserve(n);
    appendRange(positions, n, 0);
    if (wide_) // turned wide on the way, with room for what it then held
        positions_.shrink_to_fit();
}

void TextPositions::copyTo(std::size_t from, std::size_t n, char* out) const {
    if (wide_) {
        std::memcpy(out, positions_.data() + from, n * 4);
        return;
    }
    const std::size_t end = from + n;
    for (std::size_t i = from; i < end;) {
        // Also the number of extra end distances before position i, hence deltas_[i + b] below.
        const std::size_t b = i >> kBlockShift;
        const std::size_t blockEnd = std::min(end, (b + 1) * kBlockRows);
        const std::uint32_t base = blocks_[b];
        for (; i < blockEnd; ++i, out += 4) {
            const std::uint32_t position = base + deltas_[i + b];
            std::memcpy(out, &position, 4);
        }
    }
}

void TextPositions::truncate(std::size_t n) {
    if (n <= 1) {
        clear();
        return;
    }
    if (n >= count_)
        return;
    count_ = n;
    if (wide_) {
        positions_.resize(n);
        return;
    }
    // Keeping 257 positions leaves 2 blocks and 258 distances. Keeping 256 leaves 1 and 256,
    // without the block's end, which the next push writes again.
    const std::size_t last = n - 1;
    blocks_.resize((last >> kBlockShift) + 1);
    deltas_.resize(last + (last >> kBlockShift) + 1);
}

void TextPositions::reserve(std::size_t n) {
    if (wide_) {
        positions_.reserve(n);
        return;
    }
    // n - 1 would wrap around for zero.
    if (n == 0)
        return;
    deltas_.reserve(n + (n - 1) / kBlockRows); // each block's end but the last's
    blocks_.reserve((n - 1) / kBlockRows + 1);
}

void TextPositions::shrink_to_fit() {
    blocks_.shrink_to_fit();
    deltas_.shrink_to_fit();
    positions_.shrink_to_fit();
}

std::size_t TextPositions::memoryBytes() const {
    return blocks_.capacity() * sizeof(std::uint32_t) + deltas_.capacity() * sizeof(std::uint16_t) +
           positions_.capacity() * sizeof(std::uint32_t);
}

bool operator==(const TextPositions& a, const TextPositions& b) {
    if (a.size() != b.size())
        return false;
    // Compared position by position, not buffer by buffer, since a column that went wide and was
    // then cut can hold the same positions as a compact one.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace kestros
