#pragma once

#include "data/table/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestros::reports {

// A date and time pattern compiled once: d dd ddd dddd, m mm mmm mmmm, yy yyyy,
// h hh, n nn (and m mm right after an hour), s ss, z zzz; "/" and ":" are the
// workstation's separators; text in single or double quotes is copied, as is
// any other character. Day and month names are Portuguese.
class DatePattern {
public:
    DatePattern() = default;
    DatePattern(std::string_view pattern, char dateSeparator, char timeSeparator);

    void append(std::string& out, DateTime value) const;
    bool empty() const { return tokens_.empty(); }

private:
    enum class Part : std::uint8_t {
        Literal, Day, Day2, DayShort, DayLong, Month, Month2, MonthShort, MonthLong,
        Year2, Year4, Hour, Hour2, Minute, Minute2, Second, Second2, Milli, Milli3,
    };
    struct Token {
        Part part;
        std::string literal;
    };
    struct Taken {
        Part part;
        std::size_t used; // letters of the run it takes
    };
    static std::optional<Taken> letterPart(char c, std::size_t run, bool afterHour);
    void add(Part part, std::string literal = {});

    std::vector<Token> tokens_;
};

} // namespace kestros::reports
