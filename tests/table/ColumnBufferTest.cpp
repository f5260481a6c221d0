// The storage of a column: it grows from a few values to millions, is trimmed,
// copied and moved, and keeps every value.
#include "data/table/ColumnBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace kestros {
namespace {

bool holdsCount(const ColumnBuffer<std::uint32_t>& b, std::size_t n) {
    if (b.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (b[i] != static_cast<std::uint32_t>(i))
            return false;
    return true;
}

TEST(ColumnBuffer, GrowsToMillionsAndBackKeepingEveryValue) {
    ColumnBuffer<std::uint32_t> b{0};
    constexpr std::size_t kRows = 3'000'000; // 12 MB: a block the C library maps
    for (std::size_t i = 1; i < kRows; ++i)
        b.push_back(static_cast<std::uint32_t>(i));
    ASSERT_TRUE(holdsCount(b, kRows));
    b.push_back(b.back()); // a value of its own, while growing may move it
    EXPECT_EQ(b.back(), kRows - 1);
    b.resize(kRows);

    b.shrink_to_fit();
    EXPECT_EQ(b.capacity(), b.size());
    ASSERT_TRUE(holdsCount(b, kRows));

    ColumnBuffer<std::uint32_t> copy = b;
    EXPECT_TRUE(copy == b);
    EXPECT_EQ(copy.capacity(), copy.size());
    const ColumnBuffer<std::uint32_t> moved = std::move(b);
    EXPECT_TRUE(b.empty());
    EXPECT_TRUE(holdsCount(moved, kRows));

    copy.resize(100); // trimmed to a small block, values kept
    copy.shrink_to_fit();
    EXPECT_TRUE(holdsCount(copy, 100));
    copy.resize(110, 7);
    EXPECT_EQ(copy[109], 7u);
    copy = moved;
    EXPECT_TRUE(holdsCount(copy, kRows));
}

TEST(ColumnBuffer, TakesExactlyTheRoomAskedForWhenSizedAtOnce) {
    std::vector<char> source(5'000'000);
    std::iota(source.begin(), source.end(), '\0');
    ColumnBuffer<unsigned char> b;
    b.assign(source.begin(), source.end());
    EXPECT_EQ(b.capacity(), source.size());
    EXPECT_EQ(b[4'999'999], static_cast<unsigned char>(source[4'999'999]));
    b.assign(3, 0);
    EXPECT_EQ(b.size(), 3u);
    ColumnBuffer<unsigned char> none;
    none.shrink_to_fit();
    EXPECT_EQ(none.data(), nullptr);
    EXPECT_TRUE(none == ColumnBuffer<unsigned char>{});
}

} // namespace
} // namespace kestros
