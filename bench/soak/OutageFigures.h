#pragma once

#include "bench/soak/SoakLoad.h"

#include <cstdint>
#include <vector>

namespace kestros::soak {

// What a load's requests show about an outage of the database server, killed
// at `killedAt` and listening again at `restartedAt` (seconds since the
// load's start).
struct OutageFigures {
    // From the restart to the end of the first good reply after it; negative
    // when none came.
    double recoverySeconds = -1;
    // The longest any request waited for its failure, from the kill on.
    double slowestFailureSeconds = 0;
    std::uint64_t failures = 0;              // requests that failed from the kill on
    std::uint64_t wrongRows = 0;             // rows presented as a whole result that were not
    std::uint64_t requestsAfterRecovery = 0; // started once the first good reply was in
    std::uint64_t failuresAfterRecovery = 0; // of which failed: the server had not recovered
};

OutageFigures outageFigures(const std::vector<RequestEvent>& events, double killedAt, double restartedAt);

} // namespace kestros::soak
