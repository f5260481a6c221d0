/*
 * Builds a 20-character identifier from a timestamp and a suffix: 17 digits down to the
 * millisecond, one weekday digit, and two suffix bytes, any other suffix length being refused.
 */
#include "schema/Coddh.h"

#include <cstdio>
#include <stdexcept>

namespace kestros::demo {

std::string formatCoddh(DateTime when, std::string_view suffix) {
    if (suffix.size() != 2)
        throw std::invalid_argument("um identificador de lançamento termina em duas letras");
    int y, mo, d, h, mi, s, ms;
    when.toDate(y, mo, d);
    when.toTime(h, mi, s, ms);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d%03d%d", y, mo, d, h, mi, s, ms, when.dayOfWeek());
    std::string out(buf);
    out.append(suffix);
    return out;
}

} // namespace kestros::demo
