/*
 * Converts between Windows-1252 and UTF-8 one code point at a time, and checks text with the same
 * strict decoder. Each function that reads UTF-8 walks the text by the length decodeOne reports,
 * for broken sequences too. Broken input raises no exception: it gives a replacement character or
 * false.
 */
#include "data/platform/Cp1252.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kestros {
namespace {

// 0x80..0x9F are where Windows-1252 differs from Latin-1; the rest of the upper
// half is Latin-1 unchanged.
constexpr std::array<char32_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

char32_t cp1252ToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighTable[byte - 0x80u];
    return byte;
}

// Returns false for a code point that has no Windows-1252 byte.
bool codePointToCp1252(char32_t cp, unsigned char& byte) {
    // 0x80 to 0x9F is left to the table. U+0081 is found there and gets byte 0x81, while U+0080 is
    // not and has no byte.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        byte = static_cast<unsigned char>(cp);
        return true;
    }
    for (std::size_t i = 0; i < kHighTable.size(); ++i) {
        if (kHighTable[i] == cp) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

// The euro sign U+20AC takes the last branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Nothing in Windows-1252 needs four bytes.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

struct Decoded {
    char32_t cp;
    std::size_t length; // bytes consumed; for a broken sequence, its longest valid start
    bool valid;
};

// Decodes one character at text[pos]. The allowed second-byte ranges are those
// of the Unicode table of well-formed sequences, which is what rules out
// overlong forms, surrogates and code points past U+10FFFF.
Decoded decodeOne(std::string_view text, std::size_t pos) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(pos);
    if (lead < 0x80)
        return {lead, 1, true};

    std::size_t length = 0;
    // Bounds for the next byte. Some lead bytes narrow them below: after E0 a second byte under A0
    // would spell a character that fits in two bytes.
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0Fu;
        if (lead == 0xE0)
            lo = 0xA0;
        else if (lead == 0xED)
            hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07u;
        if (lead == 0xF0)
            lo = 0x90;
        else if (lead == 0xF4)
            hi = 0x8F;
    } else {
        // A stray continuation byte, C0, C1 or anything above F4 cannot start a character. One
        // byte is consumed, so the caller still moves forward.
        return {0, 1, false};
    }

    for (std::size_t i = 1; i < length; ++i) {
        if (pos + i >= text.size())
            return {0, i, false};
        const unsigned char c = at(pos + i);
        // The byte that did not fit is not consumed, as it may start the next character. E2 82 41
        // gives a broken sequence of length 2, and then the letter A.
        if (c < lo || c > hi)
            return {0, i, false};
        cp = (cp << 6) | (c & 0x3Fu);
        // The narrowed range holds for the second byte only; later ones may be anything from 80 to
        // BF.
        lo = 0x80;
        hi = 0xBF;
    }
    return {cp, length, true};
}

} // namespace

std::string cp1252ToUtf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size());
    for (const char c : cp1252)
        appendUtf8(out, cp1252ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string utf8ToCp1252(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Decoded d = decodeOne(utf8, pos);
        // The length is at least 1 even for broken input, so the loop ends.
        pos += d.length;
        unsigned char byte = 0;
        if (d.valid && codePointToCp1252(d.cp, byte))
            out += static_cast<char>(byte);
        else
            out += replacement;
    }
    return out;
}

bool fitsWindows1252(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Decoded d = decodeOne(utf8, pos);
        unsigned char byte = 0;
        // A '?' in the text itself fits, so comparing converted text with '?' could not replace
        // this test.
        if (!d.valid || !codePointToCp1252(d.cp, byte))
            return false;
        pos += d.length;
    }
    return true;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const Decoded d = decodeOne(text, pos);
        if (!d.valid)
            return false;
        pos += d.length;
    }
    return true;
}

} // namespace kestros
