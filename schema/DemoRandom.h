#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestros::demo {

// A small seeded generator (SplitMix64). The standard distributions differ
// between standard libraries, so the demo data does its own ranges and stays
// the same for one seed on every platform.
class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number in [lo, hi].
    int between(int lo, int hi) {
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
        return lo + static_cast<int>(next() % span);
    }
    // A number in [lo, hi).
    double real(double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(next() >> 11) * 0x1.0p-53;
    }
    bool chance(double probability) { return real(0.0, 1.0) < probability; }
    std::size_t index(std::size_t size) { return static_cast<std::size_t>(next() % size); }
    template <typename T> const T& pick(const std::vector<T>& items) { return items[index(items.size())]; }

private:
    std::uint64_t state_;
};

} // namespace kestros::demo
