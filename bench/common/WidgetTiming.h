#pragma once

#include "bench/common/PaintWatch.h"

#include <chrono>

namespace kestros::bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

} // namespace kestros::bench
