/*
 * Walks UTF-8 text character by character for case mapping, comparison and substrings. decodeAt is
 * the base: the loops here advance by the length it reports, and it turns a malformed byte into a
 * one-byte code of its own, so bad input neither stops a loop nor raises an error. lowerCase and
 * upperCase cover ASCII, Latin-1 and Latin Extended-A and return other characters unchanged.
 */
#include "data/filter/Utf8Text.h"

#include "data/table/Blanks.h"

namespace kestros::filter {
namespace {

// One past the last Unicode code point, so a malformed byte never equals a real character, and two
// different malformed bytes stay different.
constexpr char32_t kInvalidBase = 0x110000;

bool isContinuation(unsigned char b) { return (b & 0xC0u) == 0x80u; }

// Puts the high bits in the lead byte and six bits in each byte after it: 0xE3 (ã) gives 0xC0 | 3
// and 0x80 | 0x23, the bytes C3 A3.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

template <typename Map> std::string mapCase(std::string_view s, Map map) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len = 0;
        const char32_t c = decodeAt(s, i, len);
        const char32_t m = map(c);
        if (m == c)
            out.append(s.substr(i, len)); // keeps invalid bytes as they were
        else
            appendUtf8(out, m);
        i += len;
    }
    return out;
}

} // namespace

// Needs i < s.size(), as s[i] is read unchecked. The length is at least 1, so a caller's loop
// moves on even over malformed bytes.
char32_t decodeAt(std::string_view s, std::size_t i, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    std::size_t need = 0;
    char32_t c = 0;
    if ((lead & 0xE0u) == 0xC0u) {
        need = 1;
        c = lead & 0x1Fu;
    } else if ((lead & 0xF0u) == 0xE0u) {
        need = 2;
        c = lead & 0x0Fu;
    } else if ((lead & 0xF8u) == 0xF0u) {
        need = 3;
        c = lead & 0x07u;
    } else {
        length = 1;
        return kInvalidBase + lead;
    }
    // i + need is the index of the last byte of the sequence, so reaching s.size() means the text
    // ends inside the character. Only the lead byte is consumed then.
    if (i + need >= s.size()) {
        length = 1;
        return kInvalidBase + lead;
    }
    for (std::size_t k = 1; k <= need; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (!isContinuation(b)) {
            length = 1;
            return kInvalidBase + lead;
        }
        c = (c << 6) | (b & 0x3Fu);
    }
    length = need + 1;
    return c;
}

char32_t lowerCase(char32_t c) {
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    // Capitals sit 32 below their small letters here; 0xD7 is the multiplication sign, in the
    // middle of the letters.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if (c == 0x178)
        return 0xFF;
    // Latin Extended-A pairs capital and small letters side by side; dotted
    // capital I and dotless small i are left out, their partners are ASCII.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c % 2 == 0 ? c + 1 : c;
    // In these ranges the capital is the odd code: 0x139 maps to 0x13A. The ranges above have it
    // on the even one, so the parity tests cannot be merged.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return c % 2 == 1 ? c + 1 : c;
    return c;
}

char32_t upperCase(char32_t c) {
    if (c < 0x80)
        return c >= 'a' && c <= 'z' ? c - 32 : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    // The capital of 0xFF lies outside Latin-1, yet both take two bytes in UTF-8, which
    // startsWithText relies on.
    if (c == 0xFF)
        return 0x178;
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c % 2 == 1 ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return c % 2 == 0 ? c - 1 : c;
    return c;
}

std::string toLower(std::string_view s) { return mapCase(s, lowerCase); }
std::string toUpper(std::string_view s) { return mapCase(s, upperCase); }

std::strong_ordering compareText(std::string_view a, std::string_view b, bool foldCase) {
    if (!foldCase)
        return a <=> b;
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        std::size_t la = 0, lb = 0;
        const char32_t ca = lowerCase(decodeAt(a, i, la));
        const char32_t cb = lowerCase(decodeAt(b, j, lb));
        // Folded texts are ordered by the code points of their small letters, not by any
        // language's alphabet.
        if (ca != cb)
            return ca <=> cb;
        i += la;
        j += lb;
    }
    // At least one text is used up here, so the one with bytes left sorts later: 'ab' against
    // 'ABC' compares 0 with 1 and is less.
    return (a.size() - i) <=> (b.size() - j);
}

bool startsWithText(std::string_view s, std::string_view prefix, bool foldCase) {
    if (prefix.size() > s.size())
        return false;
    // Case mapping keeps byte lengths, so the prefix covers as many bytes folded as not.
    return compareText(s.substr(0, prefix.size()), prefix, foldCase) == 0;
}

std::string_view trimText(std::string_view s) { return trimBlanksAndControls(s); }

// from is 1-based and counts characters, as count does: 'João' from 3 for 1 gives 'ã', two bytes.
// A start past the end gives an empty string, and toEnd makes count irrelevant.
std::string substringChars(std::string_view s, std::int64_t from, std::int64_t count, bool toEnd) {
    if (!toEnd && count <= 0)
        return {};
    // Raising from leaves count as it is, so from 0 with count 2 still returns the first two
    // characters.
    if (from < 1)
        from = 1;
    std::size_t i = 0;
    for (std::int64_t skipped = 1; skipped < from && i < s.size(); ++skipped) {
        std::size_t len = 0;
        decodeAt(s, i, len);
        i += len;
    }
    if (toEnd)
        return std::string(s.substr(i));
    std::size_t end = i;
    for (std::int64_t taken = 0; taken < count && end < s.size(); ++taken) {
        std::size_t len = 0;
        decodeAt(s, end, len);
        end += len;
    }
    return std::string(s.substr(i, end - i));
}

} // namespace kestros::filter
