/*
 * Breaks date and time patterns into pieces, each a field or a stretch of literal text, and works
 * out from them the field order and separators of the workstation's settings. splitPattern does
 * the parsing; dateOrder looks for the first date field in its result, and separatorAfter gathers
 * the literals between two neighbouring fields for dateSeparator and timeSeparator. The pieces are
 * rebuilt on each call, so a changed pattern takes effect at once.
 */
#include "data/format/WorkstationFormat.h"

#include "data/format/DatePattern_p.h"

#include <algorithm>
#include <optional>

namespace kestros {
namespace format_detail {
namespace {

bool isFieldLetter(char c) {
    switch (c) {
    case 'd':
    case 'M':
    case 'y':
    case 'h':
    case 'H':
    case 'm':
    case 's':
    case 'z':
    case 'a':
    case 'A':
    case 't':
        return true;
    default:
        return false;
    }
}

// Joins neighbouring literals into one piece, recognised by the letter '\0', so two literal pieces
// never stand side by side. Empty text adds no piece.
void appendLiteral(std::vector<PatternPiece>& pieces, std::string_view text) {
    if (text.empty())
        return;
    if (pieces.empty() || pieces.back().letter != '\0')
        pieces.push_back(PatternPiece{});
    pieces.back().literal += text;
}

// How many letters of a run of `run` one field takes, as Qt reads them; 0
// means the first letter is written as it stands.
int fieldLength(char letter, int run) {
    switch (letter) {
    case 'y':
        // A run of five gives yyyy and then a literal y; a run of three gives yy and a literal y.
        return run >= 4 ? 4 : (run >= 2 ? 2 : 0);
    case 'd':
    case 'M':
        return std::min(run, 4);
    case 'z':
        return run >= 3 ? 3 : 1;
    case 't':
        return run;
    default:
        return std::min(run, 2);
    }
}

} // namespace

std::vector<PatternPiece> splitPattern(std::string_view pattern) {
    std::vector<PatternPiece> pieces;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                // A doubled quote outside quoted text is a single literal quote, so it must be
                // tested before a quoted stretch is opened.
                appendLiteral(pieces, "'");
                i += 2;
                continue;
            }
            // Quoted text up to the closing quote; '' inside it is a quote.
            std::string text;
            ++i;
            // A quote that is never closed takes the rest of the pattern as literal text.
            while (i < pattern.size()) {
                if (pattern[i] == '\'') {
                    if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                        text += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += pattern[i++];
            }
            appendLiteral(pieces, text);
            continue;
        }
        // Handled before the run counting below, because the optional p is a different letter and
        // would not count towards a run. The first letter's case is the one kept; the p may be in
        // either case.
        if (c == 'a' || c == 'A') {
            const bool withP = i + 1 < pattern.size() && (pattern[i + 1] == 'p' || pattern[i + 1] == 'P');
            pieces.push_back(PatternPiece{c, withP ? 2 : 1, {}});
            i += withP ? 2 : 1;
            continue;
        }
        if (!isFieldLetter(c)) {
            // Works byte by byte; the bytes of a multi-byte character are joined again in order by
            // appendLiteral.
            appendLiteral(pieces, pattern.substr(i, 1));
            ++i;
            continue;
        }
        int run = 1;
        while (i + static_cast<std::size_t>(run) < pattern.size() && pattern[i + static_cast<std::size_t>(run)] == c)
            ++run;
        // One run can yield several fields: ddddd becomes dddd and d, and HHH becomes HH and H.
        while (run > 0) {
            const int take = fieldLength(c, run);
            if (take == 0) {
                appendLiteral(pieces, std::string(1, c));
                run -= 1;
                i += 1;
            } else {
                pieces.push_back(PatternPiece{c, take, {}});
                run -= take;
                i += static_cast<std::size_t>(take);
            }
        }
    }
    return pieces;
}

// Looks at pieces and not at the pattern's text, so an "a" inside quotes is not taken for a
// marker.
bool hasAmPm(const std::vector<PatternPiece>& pieces) {
    return std::any_of(pieces.begin(), pieces.end(),
                       [](const PatternPiece& p) { return p.letter == 'a' || p.letter == 'A'; });
}

} // namespace format_detail

namespace {

using format_detail::PatternPiece;

std::string trimmedBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return std::string(s);
}

// The literal between the first field of `first` letters and the next field
// of `next` letters, blanks trimmed; nullopt when the pattern has no such pair.
std::optional<std::string> separatorAfter(std::string_view pattern, std::string_view first, std::string_view next) {
    const std::vector<PatternPiece> pieces = format_detail::splitPattern(pattern);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Fields ahead of the wanted one are passed over, so in "AP hh:mm" the marker does not
        // hide the hours.
        if (pieces[i].letter == '\0' || first.find(pieces[i].letter) == std::string_view::npos)
            continue;
        std::string between;
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            if (pieces[j].letter == '\0') {
                between += pieces[j].literal;
                continue;
            }
            // The very next field must be one of `next`; "HH:ss" gives nothing when minutes are
            // asked for.
            if (next.find(pieces[j].letter) == std::string_view::npos)
                return std::nullopt;
            const std::string trimmed = trimmedBlanks(between);
            // "d. M. yyyy" gives "." and "dd MM yyyy" a single blank. An empty result means the
            // fields touch, as in "ddMMyyyy", and the callers then use their default.
            return trimmed.empty() && !between.empty() ? std::string(" ") : trimmed;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

// The first of the three fields decides alone: "yyyy-MM-dd" is year first. Letters in quoted text
// are literals here and do not count.
DateOrder WorkstationFormat::dateOrder() const {
    for (const PatternPiece& p : format_detail::splitPattern(shortDatePattern)) {
        if (p.letter == 'd')
            return DateOrder::DayMonthYear;
        if (p.letter == 'M')
            return DateOrder::MonthDayYear;
        if (p.letter == 'y')
            return DateOrder::YearMonthDay;
    }
    return DateOrder::DayMonthYear;
}

std::string WorkstationFormat::dateSeparator() const {
    const auto sep = separatorAfter(shortDatePattern, "dMy", "dMy");
    // Covers both a missing pair of fields and fields with nothing between them, so the separator
    // returned is never empty.
    return sep && !sep->empty() ? *sep : std::string("/");
}

std::string WorkstationFormat::timeSeparator() const {
    const auto sep = separatorAfter(longTimePattern, "hH", "m");
    return sep && !sep->empty() ? *sep : std::string(":");
}

} // namespace kestros
