/*
 * Compares UTF-8 texts by weights: each code point is decoded and split into base letter, accent
 * and case. Ordering looks at the base letters of the whole text first and uses accents, then
 * case, then raw bytes only to break ties. The same base letters can be written out as a key that
 * sorts bytewise. The equality and prefix tests share the decoding but treat accents as
 * significant, and compare plain bytes when case matters.
 */
#include "data/table/TextCollation.h"

#include <cstdint>

namespace kestros {
namespace {

struct Weights {
    char32_t base;   // letter without accent, lower case
    std::uint8_t accent;
    std::uint8_t upper; // 1 for upper case
};

// Decodes one UTF-8 code point; malformed bytes come back one at a time as themselves.
char32_t decode(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Checks the bounds as well as the 10xxxxxx pattern, so a sequence cut off at the end of the
    // text is never read past it.
    auto cont = [&](std::size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
    if (c < 0x80) {
        ++i;
        return c;
    }
    if ((c & 0xE0) == 0xC0 && cont(1)) {
        // For example C3 A9 gives (3 << 6) | 0x29 = 0xE9, which is é.
        const char32_t cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
        i += 2;
        return cp;
    }
    if ((c & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        const char32_t cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        i += 3;
        return cp;
    }
    if ((c & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
        const char32_t cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                            ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
        i += 4;
        return cp;
    }
    ++i;
    return c;
}

// Latin-1 letters with accents, by code point from U+00C0: base letter and accent kind.
constexpr const char* kLatin1Base = "aaaaaaaceeeeiiiidnooooo*ouuuuyts" // U+00C0..U+00DF
                                    "aaaaaaaceeeeiiiidnooooo/ouuuuyty"; // U+00E0..U+00FF

Weights weigh(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z')
        return {cp + 32, 0, 1};
    if (cp >= 'a' && cp <= 'z')
        return {cp, 0, 0};
    if (cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7) {
        const char base = kLatin1Base[cp - 0xC0];
        // Upper and lower case forms lie 0x20 apart, so the low five bits give both the same
        // accent: É (C9) and é (E9) both get 2. The number only tells apart accents on one base
        // letter; it does not name the same accent across letters.
        const auto accent = static_cast<std::uint8_t>(1 + (cp & 0x1F) % 8);
        return {static_cast<char32_t>(base), accent, static_cast<std::uint8_t>(cp < 0xE0 ? 1 : 0)};
    }
    return {cp, 0, 0};
}

int cmp(auto a, auto b) { return a < b ? -1 : (a > b ? 1 : 0); }

bool lettersEqual(char32_t a, char32_t b, bool caseInsensitive) {
    if (a == b)
        return true;
    if (!caseInsensitive)
        return false;
    const Weights wa = weigh(a), wb = weigh(b);
    return wa.base == wb.base && wa.accent == wb.accent;
}

} // namespace

// A differing base letter decides at once, while accent and case only remember their first
// difference. "Ágil" comes before "Agir" because l < r, yet after "agil", where only the accent
// differs.
int compareText(std::string_view a, std::string_view b, bool caseInsensitive) {
    int accentOrder = 0, caseOrder = 0;
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const Weights wa = weigh(decode(a, i));
        const Weights wb = weigh(decode(b, j));
        if (wa.base != wb.base)
            return cmp(wa.base, wb.base);
        if (accentOrder == 0)
            accentOrder = cmp(wa.accent, wb.accent);
        if (caseOrder == 0)
            caseOrder = cmp(wa.upper, wb.upper);
    }
    // All shared letters have equal bases, so the shorter text goes first, whatever accents or
    // case were noted.
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    if (accentOrder != 0)
        return accentOrder;
    if (caseInsensitive)
        return 0;
    if (caseOrder != 0)
        return caseOrder;
    // Different bytes can still weigh the same: a stray E9 byte decodes to the same é as the
    // proper C3 A9.
    return cmp(a, b);
}

// Only texts with equal weights need compareText itself. At most two bytes
// are written per byte of `text`: a stray continuation byte becomes a two-byte
// code point.
char* writePrimaryWeights(std::string_view text, char* out) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) { // the common case, without decoding
            *out++ = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            ++i;
            continue;
        }
        // An accented Latin letter shrinks to one byte here, so "Ágil" (5 bytes) is written as
        // "agil" (4). Other code points are encoded again as UTF-8.
        const char32_t base = weigh(decode(text, i)).base;
        if (base < 0x80) {
            *out++ = static_cast<char>(base);
        } else if (base < 0x800) {
            *out++ = static_cast<char>(0xC0 | (base >> 6));
            *out++ = static_cast<char>(0x80 | (base & 0x3F));
        } else if (base < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (base >> 12));
            *out++ = static_cast<char>(0x80 | ((base >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (base & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (base >> 18));
            *out++ = static_cast<char>(0x80 | ((base >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((base >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (base & 0x3F));
        }
    }
    return out;
}

bool textEquals(std::string_view value, std::string_view key, bool caseInsensitive) {
    if (!caseInsensitive)
        return value == key;
    std::size_t i = 0, j = 0;
    // Each decode call advances only its own index, so the order in which the two arguments are
    // evaluated does not matter.
    while (i < value.size() && j < key.size())
        if (!lettersEqual(decode(value, i), decode(key, j), true))
            return false;
    // Both texts must be used up, otherwise "ab" would equal "abc".
    return i == value.size() && j == key.size();
}

bool textStartsWith(std::string_view value, std::string_view prefix, bool caseInsensitive) {
    if (!caseInsensitive)
        return value.substr(0, prefix.size()) == prefix;
    std::size_t i = 0, j = 0;
    while (i < value.size() && j < prefix.size())
        if (!lettersEqual(decode(value, i), decode(prefix, j), true))
            return false;
    // Only the prefix has to be used up; an empty one matches any value.
    return j == prefix.size();
}

} // namespace kestros
