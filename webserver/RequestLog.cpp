/*
 * Formats and writes the request log: printable makes client-chosen text fit for a line, and write
 * stamps a finished line with UTC time and puts it out under a lock.
 */
#include "webserver/RequestLog.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace kestros::webserver {

std::string RequestLog::printable(std::string_view value) {
    constexpr std::size_t kMax = 120;
    std::size_t keep = std::min(value.size(), kMax);
    // If é fills bytes 119 and 120, byte 120 is a continuation byte, so keep drops to 119 and the
    // whole character goes.
    while (keep < value.size() && keep > 0 && (static_cast<unsigned char>(value[keep]) & 0xC0) == 0x80)
        --keep; // not in the middle of a character
    static const char hex[] = "0123456789ABCDEF";
    const auto escape = [&](std::string& out, unsigned char u) {
        out += "\\x";
        out += hex[u >> 4];
        out += hex[u & 15];
    };
    std::string out;
    for (std::size_t i = 0; i < keep; ++i) {
        const auto u = static_cast<unsigned char>(value[i]);
        // Zero at the cut, so a pair is never read past keep.
        const unsigned char next = i + 1 < keep ? static_cast<unsigned char>(value[i + 1]) : 0;
        if (u < 0x20 || u == 0x7F) {
            escape(out, u);
        } else if (u == 0xC2 && next >= 0x80 && next <= 0x9F) { // a C1 control, as UTF-8
            escape(out, u);
            escape(out, next);
            ++i;
        } else {
            out += static_cast<char>(u);
        }
    }
    if (keep < value.size())
        out += "...";
    return out;
}

void RequestLog::write(const std::string& line) {
    if (!out_)
        return;
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    // The stamp is made before locking, so neighbouring lines can carry slightly unordered times.
    std::lock_guard lock(mutex_);
    *out_ << stamp << ' ' << line << '\n' << std::flush;
}

} // namespace kestros::webserver
