#pragma once

#include <filesystem>
#include <string>

namespace kestros {

// One entry of the error log, every value already as the text it is written as.
struct ErrorLogEntry {
    std::string when;           // local date and time as the workstation writes them
    std::string errorClass;     // the class of the error object
    std::string message;        // the error's message, unchanged
    std::string focusedControl; // name of the window's active control; may be empty
    std::string moduleCaption;  // the module window's caption
};

// How the log's bytes are written. Administrators read the file with the
// workstation's ordinary tools, so it follows the workstation's code page.
enum class LogEncoding { Utf8, Windows1252 };

// Windows: the ANSI code page (Windows-1252 unless the system runs in UTF-8).
// POSIX: the locale's character set, UTF-8 unless it is a Latin-1 family one.
LogEncoding workstationLogEncoding();

// "QNVError.log" in the folder of the running executable: the host's log,
// shared by every module it loads.
std::filesystem::path errorLogPath();

// Appends one entry to `file`, creating the file when it is missing (the first
// entry of an empty file opens with a line of equals signs, later ones with a
// line of hyphens). Every line ends with CR LF, also the lines of a message of
// several lines. The file is open only while the entry is written, so other
// programs can read it at any time; the file is only ever appended to. Writers
// in other processes take turns: each entry is written whole, under a lock,
// never mixed with another. Never throws and never shows anything: when the
// disk is full the entry's cut piece is taken back, so the file holds whole
// entries only, and the result is false.
bool appendErrorLog(const std::filesystem::path& file, const ErrorLogEntry& entry, LogEncoding encoding) noexcept;

} // namespace kestros
