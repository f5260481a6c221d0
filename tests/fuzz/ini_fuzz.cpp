// Feeds arbitrary bytes to the INI reader as the host's settings file. Whatever
// the file holds, every value read back must be valid UTF-8 with no line break
// and no surrounding blanks; names must match without regard to ASCII case;
// the same file with CR LF line ends must read the same; a copy of a section
// added at the end must change nothing (the first one wins); and the integer
// reader must agree with a plain reading of decimal and hexadecimal numbers.

#include "data/platform/Cp1252.h"
#include "data/platform/IniFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace {

using kestros::IniFile;

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "ini_fuzz: %s\n", what);
    std::abort();
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string flipCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// An independent reading of an integer value: optional sign, then decimal
// digits or "$"/"0x"/"0X" and hexadecimal ones, nothing else, inside 32 bits.
std::optional<std::int32_t> plainInteger(std::string_view t) {
    bool negative = false;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    int base = 10;
    if (!t.empty() && t[0] == '$') {
        base = 16;
        t.remove_prefix(1);
    } else if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    }
    if (t.empty())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (const char c : t) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return std::nullopt;
        magnitude = magnitude * base + d;
        if (magnitude > (std::int64_t{1} << 40))
            return std::nullopt; // far outside 32 bits, whatever follows
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Section and key names worth asking for: the host's own, and every name the
// file itself seems to use.
void collectNames(std::string_view text, std::set<std::string>& sections, std::set<std::string>& keys) {
    sections.insert("General");
    for (const char* k : {"WebServerActive", "URLBase", "ProxyPorta", "ProxySenha", "StoreDefault", "DBSuporte"})
        keys.insert(k);
    while (!text.empty() && sections.size() + keys.size() < 64) {
        const auto eol = text.find('\n');
        std::string_view line = trimmed(text.substr(0, eol));
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        if (line.ends_with('\r'))
            line = trimmed(line.substr(0, line.size() - 1));
        if (line.starts_with('[') && line.rfind(']') != std::string_view::npos)
            sections.insert(std::string(trimmed(line.substr(1, line.rfind(']') - 1))));
        else if (const auto eq = line.find('='); eq != std::string_view::npos)
            keys.insert(std::string(trimmed(line.substr(0, eq))));
    }
}

bool hasCr(std::string_view s) { return s.find('\r') != std::string_view::npos; }

std::string withCrLf(std::string_view s) {
    std::string out;
    for (const char c : s) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const IniFile ini = IniFile::parse(bytes);

    std::set<std::string> sections, keys;
    collectNames(kestros::isValidUtf8(bytes) ? std::string(bytes) : kestros::cp1252ToUtf8(bytes), sections, keys);

    const bool lfOnly = !hasCr(bytes);
    const IniFile crlf = lfOnly ? IniFile::parse(withCrLf(bytes)) : IniFile();
    // Whatever the file says about General, a later copy of it says nothing.
    const IniFile later = IniFile::parse(std::string(bytes) + "\n[General]\nURLBase=later\nWebServerActive=7\n");

    bool generalExists = false;
    for (const std::string& section : sections) {
        for (const std::string& key : keys) {
            const std::optional<std::string> v = ini.value(section, key);
            if (ini.value(flipCase(section), flipCase(key)) != v)
                finding("names are matched with regard to case");
            if (lfOnly && crlf.value(section, key) != v)
                finding("CR LF line ends read differently from LF ones");
            if (v) {
                if (!kestros::isValidUtf8(*v))
                    finding("a value is not valid UTF-8");
                if (v->find('\n') != std::string::npos)
                    finding("a value holds a line break");
                if (trimmed(*v) != *v)
                    finding("a value keeps surrounding blanks");
                if (ini.readInteger(section, key, -12345) != plainInteger(*v).value_or(-12345))
                    finding("readInteger disagrees with a plain reading of the number");
                if (ini.readBool(section, key, false) != (plainInteger(*v).value_or(0) != 0))
                    finding("readBool is not 'a non-zero integer'");
                if (ini.readString(section, key, "default") != *v)
                    finding("readString differs from the value");
            } else if (ini.readString(section, key, "default") != "default") {
                finding("a missing key does not give its default");
            }
            if (v && later.value(section, key) != v)
                finding("a later copy of a section changed a value");
            if (v && section == "General")
                generalExists = true;
        }
    }
    if (generalExists && later.value("General", "WebServerActive") != ini.value("General", "WebServerActive"))
        finding("a later copy of a section added a key to the first");
    return 0;
}
