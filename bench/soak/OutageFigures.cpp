/*
 * Takes two passes over the events, in whatever order they come, because the second counts
 * requests from the first good reply, a moment known only once the first pass is done.
 */
#include "bench/soak/OutageFigures.h"

#include <algorithm>
#include <limits>

namespace kestros::soak {

OutageFigures outageFigures(const std::vector<RequestEvent>& events, double killedAt, double restartedAt) {
    using Outcome = RequestEvent::Outcome;
    OutageFigures f;
    double firstGood = std::numeric_limits<double>::infinity();
    for (const RequestEvent& e : events) {
        f.wrongRows += e.outcome == Outcome::WrongRows ? 1 : 0;
        if (e.outcome == Outcome::Good && e.end >= restartedAt)
            firstGood = std::min(firstGood, e.end);
        if (e.outcome == Outcome::Error && e.end >= killedAt) {
            ++f.failures;
            // The wait counts from the kill at the earliest: with a kill at 10, a request running
            // from 8 to 13 waited 3 seconds, not 5.
            f.slowestFailureSeconds = std::max(f.slowestFailureSeconds, e.end - std::max(e.start, killedAt));
        }
    }
    // Infinity left over means no good reply came, and recoverySeconds keeps its -1.
    if (firstGood == std::numeric_limits<double>::infinity())
        return f;
    f.recoverySeconds = firstGood - restartedAt;
    for (const RequestEvent& e : events)
        if (e.start >= firstGood) {
            ++f.requestsAfterRecovery;
            f.failuresAfterRecovery += e.outcome == Outcome::Error ? 1 : 0;
        }
    return f;
}

} // namespace kestros::soak
