/*
 * Parses INI text into sections once and answers lookups from memory. load reads the bytes and
 * parse turns them into UTF-8 and keeps the first section and first key of each name; the typed
 * reads all go through value and fall back to the caller's default. A file that cannot be read
 * gives an empty IniFile, so callers see defaults and no error.
 */
#include "data/platform/IniFile.h"

#include "data/platform/Cp1252.h"
#include "data/table/Blanks.h"

#include <fstream>
#include <ios>
#include <iterator>
#include <limits>

namespace kestros {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Folds ASCII letters only; names that differ in the case of an accented letter stay different.
std::string foldCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Accepts an optional sign, then decimal digits or hexadecimal ones after $ or 0x: "-$10" gives
// -16. The whole text must be digits, so "12a" or an inner blank gives nullopt.
std::optional<std::int32_t> parseIniInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;

    // The magnitude of INT32_MIN is the largest we can accept; stopping there
    // also keeps a long run of digits from overflowing the accumulator.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (const char c : text) {
        const int digit = base == 16 ? hexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > kLimit)
            return std::nullopt;
    }
    const std::int64_t result = negative ? -magnitude : magnitude;
    // 2147483648 passes the limit above, but only its negative fits in 32 bits.
    if (result > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(result);
}

IniFile IniFile::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string bytes;
    // A read that breaks off part way (a folder, an I/O error) is no file at all
    // rather than half of one. libstdc++ reports it by throwing from the buffer.
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return {};
    }
    if (in.bad())
        return {};
    return parse(bytes);
}

IniFile IniFile::parse(std::string_view bytes) {
    // Left in place, the mark would stick to the first line, and a section header there would no
    // longer start with '['.
    if (bytes.starts_with(kUtf8Bom))
        bytes.remove_prefix(kUtf8Bom.size());
    std::string converted;
    // Decided for the text as a whole: one invalid byte makes all of it read as Windows-1252.
    // converted is declared outside the block because bytes points into it from then on.
    if (!isValidUtf8(bytes)) {
        converted = cp1252ToUtf8(bytes);
        bytes = converted;
    }

    IniFile ini;
    // Lines before the first section, and every line of a section already seen,
    // are unreachable through the profile API: it stops at the first header
    // that matches.
    Keys* current = nullptr;
    while (!bytes.empty()) {
        const auto eol = bytes.find('\n');
        std::string_view line = bytes.substr(0, eol);
        bytes.remove_prefix(eol == std::string_view::npos ? bytes.size() : eol + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        line = trimBlanks(line);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;

        if (line.front() == '[') {
            // The last bracket closes the name, so "[a]b]" is section "a]b", and text after it is
            // ignored. A line without one falls through and is treated as a key line.
            const auto close = line.rfind(']');
            if (close != std::string_view::npos) {
                auto [it, inserted] = ini.sections_.try_emplace(foldCase(trimBlanks(line.substr(1, close - 1))));
                current = inserted ? &it->second : nullptr;
                continue;
            }
        }

        // Only the first '=' separates: "a=b=c" gives key "a" and value "b=c".
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || current == nullptr)
            continue;
        const std::string_view key = trimBlanks(line.substr(0, eq));
        if (key.empty())
            continue;
        // try_emplace leaves an earlier value alone, so the first of two equal keys wins. "key="
        // is stored as an empty value, which readString returns instead of the default.
        current->try_emplace(foldCase(key), trimBlanks(line.substr(eq + 1)));
    }
    return ini;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    const auto s = sections_.find(foldCase(section));
    if (s == sections_.end())
        return std::nullopt;
    const auto k = s->second.find(foldCase(key));
    if (k == s->second.end())
        return std::nullopt;
    return k->second;
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view def) const {
    if (auto v = value(section, key))
        return std::move(*v);
    return std::string(def);
}

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key, std::int32_t def) const {
    const auto v = value(section, key);
    if (!v)
        return def;
    // A value that is present but not a valid integer also gives the default.
    return parseIniInteger(*v).value_or(def);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool def) const {
    // Any non-zero integer counts as true. Words such as "true" do not parse and give def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

} // namespace kestros
