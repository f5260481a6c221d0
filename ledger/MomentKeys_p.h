#pragma once

#include "data/table/TableData.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace kestros {

// DATA and HORA of a row folded into one number that orders as they do, NULLs
// first (Firebird's ascending order puts them there): the day in the high
// half, the time of day plus one (0 for NULL) in the low half. A column not
// given reads as NULL in every row, so it leaves the order to the other.
class MomentKeys {
public:
    MomentKeys(const ColumnData* date, const ColumnData* time) : date_(date), time_(time) {}

    std::int64_t operator()(std::size_t row) const {
        const std::int64_t day = date_ && !date_->isNull(row) ? date_->dateTimeAt(row).days
                                                               : std::numeric_limits<std::int32_t>::min();
        const std::int64_t time = time_ && !time_->isNull(row) ? std::int64_t{time_->dateTimeAt(row).ticks} + 1 : 0;
        return day * (std::int64_t{1} << 32) + time;
    }

private:
    const ColumnData* date_ = nullptr;
    const ColumnData* time_ = nullptr;
};

} // namespace kestros
