#include "webserver/RequestLog.h"

#include <chrono>
#include <ctime>

namespace kestros::webserver {

void RequestLog::write(const std::string& line) {
    if (!out_)
        return;
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::lock_guard lock(mutex_);
    *out_ << stamp << ' ' << line << '\n' << std::flush;
}

} // namespace kestros::webserver
