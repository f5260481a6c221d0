#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kestros {

// The host's settings file, read the way the Windows profile API reads it, so a
// file that works for the host works the same for us. Read-only: the host owns
// the file and writes it with its own tools.
class IniFile {
public:
    IniFile() = default;

    // A missing or unreadable file gives an empty IniFile: every read then falls
    // back to its default, which is what the host does without its file.
    static IniFile load(const std::filesystem::path& path);

    // The file's bytes as they are on disk: a UTF-8 BOM is skipped, and bytes
    // that are not valid UTF-8 are taken as Windows-1252.
    static IniFile parse(std::string_view bytes);

    // Names are matched without regard to ASCII case. Values come back in UTF-8.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key, std::string_view def) const;
    // A value that is not an integer as parseIniInteger reads it gives `def`.
    std::int32_t readInteger(std::string_view section, std::string_view key, std::int32_t def) const;
    // Any non-zero integer is true; a word such as "True" is not an integer and
    // so gives `def`.
    bool readBool(std::string_view section, std::string_view key, bool def) const;

    bool empty() const { return sections_.empty(); }

private:
    using Keys = std::unordered_map<std::string, std::string>;
    std::unordered_map<std::string, Keys> sections_; // both levels keyed by ASCII-lowercased name
};

// Decimal with an optional '-' or '+', or hexadecimal after "$", "0x" or "0X"
// (the sign goes before the prefix: "-$10"). No blanks, nothing after the
// digits, and the result must fit 32 bits; otherwise nullopt.
std::optional<std::int32_t> parseIniInteger(std::string_view text);

} // namespace kestros
