/*
 * Builds an entry's identifier text from the parts of a moment, its weekday digit and the caller's
 * suffix.
 */
#include "data/format/EntryIdentifier.h"

#include <cstdio>
#include <stdexcept>

namespace kestros {

std::string formatEntryIdentifier(DateTime when, std::string_view suffix) {
    if (suffix.size() != 2)
        throw std::invalid_argument("um identificador de lançamento termina em duas letras");
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    when.toDate(y, mo, d);
    when.toTime(h, mi, s, ms);
    char buf[32];
    // Zero padding keeps each field's width: 17 digits of date and time, then one for the weekday.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d%03d%d", y, mo, d, h, mi, s, ms, when.dayOfWeek());
    std::string out(buf);
    out.append(suffix);
    return out;
}

} // namespace kestros
