/*
 * Checks the 20-character identifier given to ledger and cash-book records. formatEntryIdentifier
 * is tried with fixed times, and newEntryIdentifier with a stepping clock and with the real one.
 * The parts are date (8), time (6), milliseconds (3), weekday (1) and suffix (2).
 */
#include "data/format/EntryIdentifier.h"
#include "posting/EntryClock.h"
#include "PostingWorld.h"

#include <gtest/gtest.h>

#include <regex>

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

TEST(EntryIdentifier, EachRecordReadsTheClockAfresh) {
    // The clock moves on a millisecond per reading, so the second identifier falls past midnight
    // and both its date and its weekday change.
    const SteppingClock clock(DateTime::fromParts(2024, 3, 9, 23, 59, 59, 999));
    const std::string ledger = newEntryIdentifier(clock, kLedgerEntrySuffix);
    const std::string cashBook = newEntryIdentifier(clock, kCashBookSuffix);
    EXPECT_EQ(ledger, "202403092359599997PL");
    EXPECT_EQ(cashBook, "202403100000000001MV"); // the next millisecond is a Sunday
}

TEST(EntryIdentifier, WorkstationClockGivesTheSameShape) {
    const WorkstationClock clock;
    const std::string id = newEntryIdentifier(clock, kLedgerEntrySuffix);
    // The time is unknown, so only the shape is checked: 17 digits of date and time, a weekday and
    // the suffix.
    EXPECT_TRUE(std::regex_match(id, std::regex("20[0-9]{15}[1-7]PL"))) << id;
}

} // namespace
} // namespace kestros
