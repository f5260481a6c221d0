#pragma once

#include "data/table/DateTime.h"

#include <mutex>
#include <optional>

namespace kestros {

// Where posting reads the time its entry identifiers are made of. The
// process's unique clock in the window; a fixed or stepping one in tests and
// benchmarks, so an identifier can be known in advance.
class EntryClock {
public:
    virtual ~EntryClock() = default;
    // The local date and time of the workstation, to the millisecond.
    virtual DateTime now() const = 0;
};

// The workstation's local time.
class WorkstationClock final : public EntryClock {
public:
    DateTime now() const override;
};

// A clock that starts at a given moment and moves on one millisecond at each
// reading, for tests and measurements that need identifiers known in advance
// and never repeated.
class SteppingClock final : public EntryClock {
public:
    explicit SteppingClock(DateTime start) : next_(start) {}
    DateTime now() const override;

private:
    mutable DateTime next_;
};

// Another clock's readings, to the millisecond, each later than every one
// before it: when the clock has not moved on since the last reading (two
// posts within a millisecond) or went back (the workstation's time was set),
// the next millisecond after the last reading is given. Thread-safe.
class UniqueClock final : public EntryClock {
public:
    explicit UniqueClock(const EntryClock& clock) : clock_(clock) {}
    DateTime now() const override;

private:
    const EntryClock& clock_;
    mutable std::mutex mutex_;
    mutable std::optional<DateTime> last_;
};

// The one clock of this process that posts take their identifiers from: the
// workstation's time, never the same millisecond twice, however many windows
// post.
const EntryClock& processEntryClock();

} // namespace kestros
