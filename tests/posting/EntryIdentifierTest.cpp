#include "data/format/EntryIdentifier.h"
#include "posting/EntryClock.h"
#include "PostingWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <thread>
#include <vector>

namespace kestros {
namespace {

struct IdentifierCase {
    DateTime when;
    std::string_view suffix;
    const char* expected;
};

TEST(EntryIdentifier, DateTimeMillisecondsWeekdayAndSuffix) {
    // The weekday runs from 1 for Sunday to 7 for Saturday. The first row splits into 20240303,
    // 090507, 042, 1 and PL.
    const IdentifierCase cases[] = {
        {DateTime::fromParts(2024, 3, 3, 9, 5, 7, 42), kLedgerEntrySuffix, "202403030905070421PL"},     // Sunday
        {DateTime::fromParts(2024, 3, 9, 23, 59, 59, 999), kCashBookSuffix, "202403092359599997MV"},    // Saturday
        {DateTime::fromParts(2024, 3, 6, 0, 0, 0, 0), kLedgerEntrySuffix, "202403060000000004PL"},      // Wednesday
        {DateTime::fromParts(1999, 12, 31, 12, 30, 1, 5), kCashBookSuffix, "199912311230010056MV"},     // Friday
    };
    for (const IdentifierCase& c : cases) {
        const std::string id = formatEntryIdentifier(c.when, c.suffix);
        EXPECT_EQ(id, c.expected);
        EXPECT_EQ(id.size(), kEntryIdentifierLength);
    }
    // A one-letter suffix would break the fixed length, so it throws.
    EXPECT_THROW(formatEntryIdentifier(DateTime{}, "P"), std::invalid_argument);
}

// A clock that says what the test tells it to.
class SetClock final : public EntryClock {
public:
    DateTime now() const override { return at; }
    DateTime at = DateTime::fromParts(2024, 3, 9, 23, 59, 59, 998);
};

// Two posts in one millisecond, or after the workstation's time was set back,
// still get stamps of their own: the next millisecond after the last one.
TEST(EntryIdentifier, TheProcessClockNeverGivesAMillisecondTwice) {
    SetClock set;
    const UniqueClock clock(set);
    const auto id = [&] { return formatEntryIdentifier(clock.now(), kLedgerEntrySuffix); };
    EXPECT_EQ(id(), "202403092359599987PL");
    EXPECT_EQ(id(), "202403092359599997PL"); // the clock stood still
    EXPECT_EQ(id(), "202403100000000001PL"); // past midnight: a Sunday
    set.at = DateTime::fromParts(2024, 3, 9, 10, 0, 0, 0);
    EXPECT_EQ(id(), "202403100000000011PL"); // set back
    set.at = DateTime::fromParts(2024, 3, 10, 8, 0, 0, 0);
    set.at.ticks += 7; // below a millisecond, which identifiers do not show
    EXPECT_EQ(id(), "202403100800000001PL");
    set.at.ticks += 1;
    EXPECT_EQ(id(), "202403100800000011PL");
}

TEST(EntryIdentifier, ThreadsSharingTheProcessClockNeverGetTheSameStamp) {
    std::vector<std::vector<DateTime>> taken(4);
    {
        std::vector<std::jthread> threads;
        for (auto& mine : taken)
            threads.emplace_back([&mine] {
                for (int i = 0; i < 2000; ++i)
                    mine.push_back(processEntryClock().now());
            });
    }
    std::set<DateTime> all;
    for (const auto& mine : taken) {
        EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
        all.insert(mine.begin(), mine.end());
    }
    EXPECT_EQ(all.size(), 8000u);
}

TEST(EntryIdentifier, TheProcessClockGivesTheSameShape) {
    const std::string id = formatEntryIdentifier(processEntryClock().now(), kLedgerEntrySuffix);
    EXPECT_TRUE(std::regex_match(id, std::regex("20[0-9]{15}[1-7]PL"))) << id;
}

} // namespace
} // namespace kestros
