// Where a column's texts start, kept compact: every way in (one at a time,
// whole packet blocks) and out (one, a row's span, the packet's layout) must
// give back the positions put in, also where a block's texts pass what its
// 16-bit distances reach and the column turns to 32-bit positions.
#include "data/table/TextPositions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kestros {
namespace {

constexpr std::size_t kBlock = TextPositions::kBlockRows;

// Positions of `rows` texts whose lengths come from lengthOf(row).
template <typename LengthOf> std::vector<std::uint32_t> positionsOf(std::size_t rows, LengthOf lengthOf) {
    std::vector<std::uint32_t> p{0};
    for (std::size_t r = 0; r < rows; ++r)
        p.push_back(p.back() + static_cast<std::uint32_t>(lengthOf(r)));
    return p;
}

// The packet's layout (32-bit little-endian), one byte off alignment.
std::string packetBytes(const std::vector<std::uint32_t>& p, std::size_t from, std::size_t n, std::uint32_t minus) {
    std::string bytes(1 + 4 * n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t v = p[from + i] - minus;
        std::memcpy(bytes.data() + 1 + 4 * i, &v, 4);
    }
    return bytes;
}

::testing::AssertionResult holds(const TextPositions& t, const std::vector<std::uint32_t>& p) {
    if (t.size() != p.size())
        return ::testing::AssertionFailure() << t.size() << " positions, not " << p.size();
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (t[i] != p[i])
            return ::testing::AssertionFailure() << "position " << i << " is " << t[i] << ", not " << p[i];
        if (i + 1 < p.size() && t.span(i) != std::pair{p[i], p[i + 1]})
            return ::testing::AssertionFailure() << "row " << i << " spans " << t.span(i).first << "-"
                                                 << t.span(i).second;
    }
    std::string out(4 * p.size(), '\0');
    t.copyTo(0, p.size(), out.data());
    if (out != packetBytes(p, 0, p.size(), 0).substr(1))
        return ::testing::AssertionFailure() << "the packet's layout differs";
    if (t.back() != p.back())
        return ::testing::AssertionFailure() << "back() is " << t.back();
    return ::testing::AssertionSuccess();
}

struct Case {
    const char* name;
    std::vector<std::uint32_t> positions;
};

std::vector<Case> cases() {
    return {
        {"ShortTexts", positionsOf(10 * kBlock + 37, [](std::size_t r) { return (r * 7) % 60; })},
        {"EmptyTexts", positionsOf(3 * kBlock, [](std::size_t) { return 0; })},
        // A block of 300-byte texts passes 64 KiB in its middle.
        {"LongTextsHalfWay", positionsOf(5 * kBlock + 3, [](std::size_t r) { return r >= 2 * kBlock ? 300 : 10; })},
        // Every row of the first block fits, but its end (the next block's
        // first position) is one byte past what a distance reaches.
        {"PastTheReachAtABlocksEnd",
         positionsOf(2 * kBlock + 5, [](std::size_t r) { return r < kBlock ? 256 : 3; })},
        {"NoRows", {0}},
    };
}

class TextPositionsCases : public ::testing::TestWithParam<Case> {};

TEST_P(TextPositionsCases, KeepEveryPositionWhicheverWayTheyArrive) {
    const std::vector<std::uint32_t>& p = GetParam().positions;

    TextPositions pushed;
    for (std::size_t i = 1; i < p.size(); ++i)
        pushed.push_back(p[i]);
    EXPECT_TRUE(holds(pushed, p)) << "one at a time";

    TextPositions assigned;
    const std::string all = packetBytes(p, 0, p.size(), 0);
    assigned.assign(all.data() + 1, p.size());
    EXPECT_TRUE(holds(assigned, p)) << "at once";
    EXPECT_TRUE(assigned == pushed);

    // In packet blocks of odd sizes, each counting from 0 as a block does.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{100}, kBlock, 3 * kBlock + 1}) {
        TextPositions appended;
        for (std::size_t from = 0; from + 1 < p.size(); from += piece) {
            const std::size_t n = std::min(piece, p.size() - 1 - from);
            const std::string bytes = packetBytes(p, from, n + 1, p[from]);
            appended.appendShifted(bytes.data() + 1, n, appended.back());
        }
        EXPECT_TRUE(holds(appended, p)) << "in pieces of " << piece;
    }
}

TEST_P(TextPositionsCases, TruncatedAnywhereKeepTheRestAndGrowAgain) {
    const std::vector<std::uint32_t>& p = GetParam().positions;
    for (const std::size_t keep : {std::size_t{1}, std::size_t{2}, kBlock, kBlock + 1, 2 * kBlock + 2, p.size()}) {
        if (keep > p.size())
            continue;
        TextPositions t;
        for (std::size_t i = 1; i < p.size(); ++i)
            t.push_back(p[i]);
        t.truncate(keep);
        std::vector<std::uint32_t> expected(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(keep));
        EXPECT_TRUE(holds(t, expected)) << "kept " << keep;
        for (std::size_t i = keep; i < p.size(); ++i) {
            t.push_back(p[i]);
            expected.push_back(p[i]);
        }
        EXPECT_TRUE(holds(t, expected)) << "grown again after keeping " << keep;
        t.shrink_to_fit();
        EXPECT_EQ(t.capacity(), t.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TextPositionsCases, ::testing::ValuesIn(cases()),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(TextPositions, TakeLessThanHalfTheRoomOfPlainPositions) {
    TextPositions t;
    for (std::uint32_t i = 1; i <= 100000; ++i)
        t.push_back(i * 40);
    t.shrink_to_fit();
    EXPECT_LT(t.memoryBytes(), 100001 * sizeof(std::uint32_t) * 52 / 100);

    TextPositions cleared = t;
    cleared.clear();
    EXPECT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0], 0u);
}

} // namespace
} // namespace kestros
