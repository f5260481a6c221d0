#include "posting/EntryClock.h"

#include "data/format/EntryIdentifier.h"

#include <chrono>
#include <ctime>

namespace kestros {

DateTime WorkstationClock::now() const {
    const auto stamp = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(stamp);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(stamp.time_since_epoch()).count() % 1000;
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    return DateTime::fromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                               local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(millis)); // a leap second reads as :59
}

DateTime SteppingClock::now() const {
    const DateTime reading = next_;
    next_.ticks += DateTime::kTicksPerSecond / 1000;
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
