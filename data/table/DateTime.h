#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace kestros {

// A calendar date and a time of day. Day 0 is 30 December 1899, the zero of the
// original platform's date-time, so "no date" reads the same as there. The time
// of day is kept in Firebird's own unit (1/10000 s) so nothing is lost on the way
// through a packet.
struct DateTime {
    static constexpr std::uint32_t kTicksPerSecond = 10000;
    static constexpr std::uint32_t kTicksPerDay = 86400u * kTicksPerSecond;

    std::int32_t days = 0;   // days since 1899-12-30
    std::uint32_t ticks = 0; // 1/10000 s since midnight, below kTicksPerDay

    static DateTime fromDate(int year, int month, int day);
    static DateTime fromParts(int year, int month, int day, int hour, int minute, int second, int msec = 0);
    static DateTime fromTime(int hour, int minute, int second, int msec = 0);
    static DateTime fromDelphi(double value); // days and fraction of a day since 1899-12-30

    // Firebird counts days from 17 November 1858.
    static constexpr std::int32_t kFirebirdDayOffset = 15018;
    static DateTime fromFirebird(std::int32_t fbDate, std::uint32_t fbTime) {
        return DateTime{fbDate - kFirebirdDayOffset, fbTime};
    }
    std::int32_t firebirdDate() const { return days + kFirebirdDayOffset; }

    void toDate(int& year, int& month, int& day) const;
    void toTime(int& hour, int& minute, int& second, int& msec) const;
    double toDelphi() const;

    DateTime dateOnly() const { return DateTime{days, 0}; }
    DateTime timeOnly() const { return DateTime{0, ticks}; }
    int dayOfWeek() const; // 1 = Sunday … 7 = Saturday

    std::string isoDate() const;     // yyyy-mm-dd
    std::string isoTime() const;     // hh:nn:ss
    std::string isoDateTime() const; // yyyy-mm-dd hh:nn:ss

    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

bool isValidDate(int year, int month, int day);

} // namespace kestros
