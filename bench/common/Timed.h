#pragma once

#include <chrono>
#include <functional>

namespace kestros::bench {

// How long a piece of work takes, in milliseconds of the steady clock.
inline double msOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The seconds of the steady clock since `from`.
inline double secondsSince(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

} // namespace kestros::bench
