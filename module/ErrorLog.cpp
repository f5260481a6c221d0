#include "module/ErrorLog.h"

#include "data/platform/Cp1252.h"
#include "data/platform/PlatformPaths.h"

#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <langinfo.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// The whole entry, opening lines included, in the bytes the file takes.
std::string entryBytes(const ErrorLogEntry& entry, bool firstInFile, LogEncoding encoding) {
    std::string text;
    if (firstInFile) {
        text += kFirstRule;
        text += kCrLf;
        text += kCrLf;
    } else {
        text += kCrLf;
        text += kLaterRule;
        text += kCrLf;
        text += kCrLf;
    }
    text += line(kWhenLabel, entry.when);
    text += line(kClassLabel, entry.errorClass);
    text += line(kMessageLabel, entry.message);
    text += line(kFocusLabel, entry.focusedControl);
    text += line(kCaptionLabel, entry.moduleCaption);
    text += kCrLf;
    return encoding == LogEncoding::Windows1252 ? utf8ToCp1252(text) : text;
}

#ifdef _WIN32

bool appendLocked(const std::filesystem::path& file, const ErrorLogEntry& entry, LogEncoding encoding) {
    // Others may read the file meanwhile, and other modules append to it too.
    const HANDLE h = ::CreateFileW(file.c_str(), FILE_APPEND_DATA | FILE_WRITE_DATA | FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                   nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    OVERLAPPED whole{};
    const bool locked = ::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != 0;
    LARGE_INTEGER before{};
    // FILE_WRITE_DATA (which the truncation below needs) turns off the system's
    // own appending: the handle starts at offset 0. Under the lock the end is
    // ours, so the entry goes there.
    bool ok = ::GetFileSizeEx(h, &before) != 0 && ::SetFilePointerEx(h, before, nullptr, FILE_BEGIN) != 0;
    if (ok) {
        const std::string bytes = entryBytes(entry, before.QuadPart == 0, encoding);
        DWORD written = 0;
        ok = ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
             written == bytes.size();
        if (!ok && locked) {
            // A full disk cut the entry: what it wrote goes, the file keeps its whole entries.
            ::SetFilePointerEx(h, before, nullptr, FILE_BEGIN);
            ::SetEndOfFile(h);
        }
    }
    if (locked)
        ::UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &whole);
    return ::CloseHandle(h) != 0 && ok;
}

#else

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool appendLocked(const std::filesystem::path& file, const ErrorLogEntry& entry, LogEncoding encoding) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // Two hosts (or two module windows) may log at the same moment: the lock
    // keeps each entry in one piece and decides which one opens the file.
    int rc;
    while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    const bool locked = rc == 0;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        ok = writeAll(fd, entryBytes(entry, st.st_size == 0, encoding));
        // A full disk cut the entry: what it wrote goes, the file keeps its
        // whole entries. Only under the lock is that part surely ours alone.
        if (!ok && locked && ::ftruncate(fd, st.st_size) != 0) {
            // Nothing more can be done; the next entry starts on a rule of its own.
        }
    }
    if (locked)
        ::flock(fd, LOCK_UN);
    return ::close(fd) == 0 && ok;
}

#endif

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
        return appendLocked(file, entry, encoding);
    } catch (...) {
        return false;
    }
}

} // namespace kestros
