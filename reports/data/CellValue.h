#pragma once

#include "data/table/DateTime.h"

#include <cstdint>
#include <string_view>

namespace kestros::reports {

enum class CellKind : std::uint8_t { Null, Boolean, Integer, Number, Text, Date, Time, DateTime };

// One cell as a report reads it: its kind and the matching member. A text
// refers to the table's own bytes and lives as long as the table's data.
struct CellValue {
    CellKind kind = CellKind::Null;
    std::int64_t integer = 0; // Integer, and Boolean as 0 or 1
    double number = 0;        // Number
    std::string_view text;    // Text, UTF-8
    DateTime dateTime;        // Date, Time, DateTime

    bool isNull() const { return kind == CellKind::Null; }
};

} // namespace kestros::reports
