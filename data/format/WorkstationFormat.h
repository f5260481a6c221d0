#pragma once

#include "data/format/NumberFormat.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestros {

// Which field of a numeric date comes first, second and third.
enum class DateOrder : std::uint8_t { DayMonthYear, MonthDayYear, YearMonthDay };

// The workstation's regional settings, as one plain value: its separators, its
// short date and long time patterns, and the names those patterns may use.
// The windows capture it from their locale once (workstationFormat() in
// data/widgets/WorkstationCapture.h) and hand it down to the grid, posting,
// the filter and the reports, which format and read with it
// (data/format/DateTimeFormat.h, data/format/NumberFormat.h) without knowing Qt.
// Tests build any case by setting the members.
//
// The patterns use the letters of Qt's date and time formats: d dd ddd dddd,
// M MM MMM MMMM, yy yyyy; h hh (12-hour when the pattern has an AM/PM marker)
// H HH, m mm, s ss, z zzz, AP ap A a; text in single quotes is written as it
// stands, '' is a quote, and any other character is written as it is. A
// captured time pattern has no time-zone part: a time of day stored in the
// ledger belongs to no zone.
//
// The defaults are Brazil's: 1.234,56, 25/12/2024 and 08:30:00.
struct WorkstationFormat {
    NumberSeparators numbers;
    std::string shortDatePattern = "dd/MM/yyyy";
    std::string longTimePattern = "HH:mm:ss";
    std::string shortTimePattern = "HH:mm";
    // What "AP" and "A" write, and what "ap" and "a" write.
    std::string amText = "AM";
    std::string pmText = "PM";
    std::string amLowerText = "am";
    std::string pmLowerText = "pm";
    std::array<std::string, 12> shortMonthNames{"jan.", "fev.", "mar.", "abr.", "mai.", "jun.",
                                                "jul.", "ago.", "set.", "out.", "nov.", "dez."};
    std::array<std::string, 12> longMonthNames{"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                               "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    // Sunday first, as DateTime::dayOfWeek counts.
    std::array<std::string, 7> shortDayNames{"dom.", "seg.", "ter.", "qua.", "qui.", "sex.", "sáb."};
    std::array<std::string, 7> longDayNames{"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                            "quinta-feira", "sexta-feira",   "sábado"};

    // The order of day, month and year in the short date pattern; day first
    // when the pattern names none of them.
    DateOrder dateOrder() const;
    // The text between the short date's first two fields, blanks trimmed ("/"
    // in Brazil, "." in Germany); a blank when that is all there is, "/" when
    // the pattern has no two fields.
    std::string dateSeparator() const;
    // The same between the long time's hours and minutes; ":" by default.
    std::string timeSeparator() const;

    friend bool operator==(const WorkstationFormat&, const WorkstationFormat&) = default;
};

} // namespace kestros
