#include "module/ErrorLog.h"

#include "data/platform/Cp1252.h"
#include "data/platform/PlatformPaths.h"

#include <cstdio>
#include <memory>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#include <strings.h>
#endif

namespace kestros {
namespace {

constexpr const char* kLogFileName = "QNVError.log";
constexpr const char* kCrLf = "\r\n";
constexpr std::string_view kFirstRule = "==============================================================";
constexpr std::string_view kLaterRule = "--------------------------------------------------------------";

// Each label is padded with dots to 21 characters, so the values line up in column 24.
constexpr std::string_view kWhenLabel = "DATA/HORA............: ";
constexpr std::string_view kClassLabel = "Tipo de Erro.........: ";
constexpr std::string_view kMessageLabel = "Descrição............: ";
constexpr std::string_view kFocusLabel = "Objeto com foco......: ";
constexpr std::string_view kCaptionLabel = "Módulo...............: ";

struct FileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A message's own line breaks, whatever their kind, become CR LF like every other line.
std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += kCrLf;
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += kCrLf;
        } else {
            out += c;
        }
    }
    return out;
}

std::string line(std::string_view label, std::string_view value) {
    std::string s(label);
    s += withCrLf(value);
    s += kCrLf;
    return s;
}

bool put(std::FILE* f, const std::string& utf8, LogEncoding encoding) noexcept {
    try {
        const std::string bytes = encoding == LogEncoding::Windows1252 ? utf8ToCp1252(utf8) : utf8;
        return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    } catch (...) {
        return false;
    }
}

} // namespace

LogEncoding workstationLogEncoding() {
#ifdef _WIN32
    return ::GetACP() == CP_UTF8 ? LogEncoding::Utf8 : LogEncoding::Windows1252;
#else
    const char* codeset = ::nl_langinfo(CODESET);
    if (codeset == nullptr)
        return LogEncoding::Utf8;
    for (const char* latin : {"ISO-8859-1", "ISO-8859-15", "CP1252", "WINDOWS-1252"})
        if (::strcasecmp(codeset, latin) == 0)
            return LogEncoding::Windows1252;
    return LogEncoding::Utf8;
#endif
}

std::filesystem::path errorLogPath() { return platform::hostExecutableDir() / kLogFileName; }

bool appendErrorLog(const std::filesystem::path& file, const ErrorLogEntry& entry, LogEncoding encoding) noexcept {
    try {
        std::error_code ec;
        const bool exists = std::filesystem::exists(file, ec);
        File f(std::fopen(file.string().c_str(), exists ? "ab" : "wb"));
        if (!f)
            return false;

        std::string head;
        if (exists) {
            head += kCrLf;
            head += kLaterRule;
            head += kCrLf;
            head += kCrLf;
        } else {
            head += kFirstRule;
            head += kCrLf;
            head += kCrLf;
        }
        const std::string lines[] = {
            head,
            line(kWhenLabel, entry.when),
            line(kClassLabel, entry.errorClass),
            line(kMessageLabel, entry.message),
            line(kFocusLabel, entry.focusedControl),
            line(kCaptionLabel, entry.moduleCaption),
            kCrLf,
        };
        for (const std::string& l : lines)
            if (!put(f.get(), l, encoding))
                return false;
        return std::fclose(f.release()) == 0;
    } catch (...) {
        return false;
    }
}

} // namespace kestros
