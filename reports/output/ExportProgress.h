#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestros::reports {

// Told after each page; answering false stops the export, which then leaves
// no file behind.
class ExportProgress {
public:
    virtual ~ExportProgress() = default;
    virtual bool pageWritten(std::size_t done, std::size_t total) = 0;
    // Something the user should know about the file just written, in their
    // words (a workbook that went on to further sheets). Told at most once,
    // before the export returns Written.
    virtual void note(const std::string& message) { (void)message; }
};

enum class ExportResult : std::uint8_t { Written, Cancelled };

} // namespace kestros::reports
