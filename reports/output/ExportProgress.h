#pragma once

#include <cstddef>
#include <cstdint>

namespace kestros::reports {

// Told after each page; answering false stops the export, which then leaves
// no file behind.
class ExportProgress {
public:
    virtual ~ExportProgress() = default;
    virtual bool pageWritten(std::size_t done, std::size_t total) = 0;
};

enum class ExportResult : std::uint8_t { Written, Cancelled };

} // namespace kestros::reports
