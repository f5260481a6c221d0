#pragma once

#include <algorithm>
#include <vector>

namespace kestros::bench {

// The middle sample: the figure a benchmark reports, so that one run slowed by
// the machine does not move it.
inline double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace kestros::bench
