#include "ledger/StatementCode.h"

#include "data/dataset/VisibleRows.h"

#include <cmath>

namespace kestros {
namespace {

// Digits and capitals without I, L, O and U: nothing a reader can take for
// something else, and no word can be spelt by accident.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::size_t kGroupChars = 5;
constexpr int kBitsPerChar = 5;

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kRowSeed = 0x6B657374726F7321ull;
constexpr std::uint64_t kSecondSeed = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kNoAmount = 0xA0761D6478BD642Full;

// The 64-bit finaliser of splitmix64: every input bit reaches every output bit.
constexpr std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return x;
}

constexpr std::uint64_t rotl(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

// A cheap fold of one word into a running hash; mix() finishes it.
constexpr std::uint64_t fold(std::uint64_t h, std::uint64_t word) {
    return rotl(h ^ (word * kGolden), 29) * 0xFF51AFD7ED558CCDull;
}

// Bytes as little-endian words, whatever the machine: a code printed on one
// workstation must read the same on any other.
std::uint64_t foldText(std::uint64_t h, std::string_view text) {
    h = fold(h, text.size());
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        for (std::size_t b = 0; b < 8; ++b)
            word |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i + b])) << (8 * b);
        h = fold(h, word);
    }
    std::uint64_t tail = 0;
    for (std::size_t b = 0; i + b < text.size(); ++b)
        tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i + b])) << (8 * b);
    return fold(h, tail);
}

// A day as a word of its own: a NULL date differs from every date.
constexpr std::uint64_t dayWord(std::optional<DateTime> day) {
    return day ? (static_cast<std::uint64_t>(static_cast<std::uint32_t>(day->days)) | (1ull << 32)) : 0;
}

} // namespace

void StatementCodeBuilder::addRow(std::string_view coddh, std::optional<DateTime> day, std::optional<double> amount) {
    std::uint64_t h = foldText(kRowSeed, coddh);
    h = fold(h, dayWord(day));
    h = fold(h, amount ? static_cast<std::uint64_t>(std::llround(*amount * 100.0)) : kNoAmount);
    h = fold(h, amount ? 1 : 0);
    h = mix(h);
    sum_ += h;
    mixed_ += mix(h ^ kSecondSeed);
    ++rows_;
}

std::string StatementCodeBuilder::code(const StatementScope& scope) const {
    std::uint64_t h = foldText(kGolden, scope.centre);
    h = fold(h, scope.payee ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(*scope.payee)) | (1ull << 32) : 0);
    h = fold(h, dayWord(scope.firstDay));
    h = fold(h, dayWord(scope.lastDay));
    h = fold(h, rows_);
    h = mix(fold(h, sum_));
    h = mix(h ^ mixed_);
    std::string code;
    for (std::size_t i = 0; i < kStatementCodeChars; ++i) {
        if (i == kGroupChars)
            code += '-';
        code += kAlphabet[(h >> (64 - kBitsPerChar * static_cast<int>(i + 1))) & 31u];
    }
    return code;
}

std::string statementCode(const StatementScope& scope, const MemTable& ledger) {
    const VisibleRows rows(ledger);
    const CellColumn coddh = rows.column("CODDH");
    const CellColumn data = rows.column("DATA");
    const CellColumn valor = rows.column("VALOR");
    StatementCodeBuilder builder;
    const std::size_t n = rows.size();
    for (std::size_t i = 0; i < n; ++i)
        builder.addRow(coddh.textOrEmpty(i), data.dateTime(i), valor.number(i));
    return builder.code(scope);
}

std::optional<std::string> readStatementCode(std::string_view typed) {
    std::string chars;
    for (const char c : typed) {
        if (c == ' ' || c == '-' || c == '\t')
            continue;
        char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper == 'O')
            upper = '0';
        else if (upper == 'I' || upper == 'L')
            upper = '1';
        if (kAlphabet.find(upper) == std::string_view::npos || chars.size() == kStatementCodeChars)
            return std::nullopt;
        chars += upper;
    }
    if (chars.size() != kStatementCodeChars)
        return std::nullopt;
    return chars.substr(0, kGroupChars) + "-" + chars.substr(kGroupChars);
}

} // namespace kestros
