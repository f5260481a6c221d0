#pragma once

#include <cstdlib>
#include <string_view>

namespace kestros::bench {

// BENCH_FAST=1 is bench/run's smoke pass: fewer rows and runs, the same figures.
inline bool fastFromEnvironment() {
    const char* value = std::getenv("BENCH_FAST");
    return value != nullptr && std::string_view(value) == "1";
}

} // namespace kestros::bench
