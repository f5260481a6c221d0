#include "data/filter/LikePattern.h"

#include "data/filter/Utf8Text.h"

namespace kestros::filter {

bool likeMatches(std::string_view text, std::string_view pattern, bool foldCase) {
    constexpr std::size_t kNone = std::string_view::npos;
    std::size_t t = 0, p = 0;
    // Where to resume after the last '%': the pattern just past it, and the
    // text position it has swallowed up to so far.
    std::size_t starPattern = kNone, starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '%') {
            starPattern = ++p;
            starText = t;
            continue;
        }
        std::size_t textLength = 0;
        const char32_t tc = decodeAt(text, t, textLength);
        if (p < pattern.size()) {
            std::size_t patternLength = 0;
            const char32_t pc = decodeAt(pattern, p, patternLength);
            if (pc == '_' || pc == tc || (foldCase && lowerCase(pc) == lowerCase(tc))) {
                t += textLength;
                p += patternLength;
                continue;
            }
        }
        if (starPattern == kNone)
            return false;
        // Let the last '%' take one more character and try again from there.
        std::size_t swallowed = 0;
        decodeAt(text, starText, swallowed);
        starText += swallowed;
        t = starText;
        p = starPattern;
    }
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

} // namespace kestros::filter
