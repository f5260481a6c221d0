/*
 * Supplies the moments that entry identifiers are formatted from, either the machine's local time
 * or a predictable sequence.
 */
#include "posting/EntryClock.h"

#include "data/format/EntryIdentifier.h"
#include "data/platform/LocalClock.h"

namespace kestros {

DateTime WorkstationClock::now() const { return platform::localNow(); }

DateTime SteppingClock::now() const {
    const DateTime reading = next_;
    next_.ticks += DateTime::kTicksPerSecond / 1000;
    // Ticks count within one day, so a step past midnight carries into days.
    if (next_.ticks >= DateTime::kTicksPerDay) {
        next_.ticks -= DateTime::kTicksPerDay;
        ++next_.days;
    }
    return reading;
}

std::string newEntryIdentifier(const EntryClock& clock, std::string_view suffix) {
    return formatEntryIdentifier(clock.now(), suffix);
}

} // namespace kestros
