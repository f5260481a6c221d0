#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Paths from and to the UTF-8 text the rest of the code holds. A path made
// from a plain std::string is read in the system's narrow code page, which on
// Windows is not UTF-8: "Lançamentos.dat" would name another file there, and
// path::string() can throw for a name that page cannot spell. These two go
// through char8_t, which every system reads as UTF-8.
namespace kestros::platform {

inline std::filesystem::path pathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace kestros::platform
