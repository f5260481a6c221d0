/*
 * Supplies the local times that entry identifiers are built from, with a process-wide clock whose
 * readings strictly increase across threads.
 */
#include "posting/EntryClock.h"

#include "data/platform/LocalClock.h"

namespace kestros {
namespace {

constexpr std::uint32_t kTicksPerMillisecond = DateTime::kTicksPerSecond / 1000;

DateTime nextMillisecond(DateTime t) {
    t.ticks += kTicksPerMillisecond;
    // Past the day's last millisecond, the time carries into the next day.
    if (t.ticks >= DateTime::kTicksPerDay) {
        t.ticks -= DateTime::kTicksPerDay;
        ++t.days;
    }
    return t;
}

} // namespace

DateTime WorkstationClock::now() const { return platform::localNow(); }

DateTime SteppingClock::now() const {
    const DateTime reading = next_;
    next_ = nextMillisecond(next_);
    return reading;
}

DateTime UniqueClock::now() const {
    DateTime reading = clock_.now();
    // Cut before comparing; otherwise two readings within one millisecond would look different yet
    // give the same identifier.
    reading.ticks -= reading.ticks % kTicksPerMillisecond; // identifiers show milliseconds
    std::lock_guard lock(mutex_);
    if (last_ && reading <= *last_)
        reading = nextMillisecond(*last_);
    last_ = reading;
    return reading;
}

const EntryClock& processEntryClock() {
    static const WorkstationClock workstation;
    static const UniqueClock unique(workstation);
    return unique;
}

} // namespace kestros
