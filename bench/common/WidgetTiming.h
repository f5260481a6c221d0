#pragma once

#include "bench/common/PaintWatch.h"

#include <QCoreApplication>

#include <chrono>

namespace kestros::bench {

using Clock = std::chrono::steady_clock;

inline double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

inline double msSince(Clock::time_point from) { return msBetween(from, Clock::now()); }

// Lets the event loop run until the watched widget has painted.
inline void waitForPaint(const PaintWatch& watch) {
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace kestros::bench
