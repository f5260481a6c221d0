#pragma once

#include "data/table/DateTime.h"

#include <string>
#include <string_view>

namespace kestros {

// Where posting reads the time its entry identifiers are made of. The
// workstation's clock in the window; a fixed or stepping one in tests and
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

// A fresh identifier for one record: the clock is read at each call, so the
// ledger entry and the cash-book record of one post carry their own.
std::string newEntryIdentifier(const EntryClock& clock, std::string_view suffix);

} // namespace kestros
