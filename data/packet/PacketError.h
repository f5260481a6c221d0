#pragma once

#include "data/table/Errors.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace kestros {

// A result packet that cannot be read: truncated, damaged or made up. The offset
// points at the first byte that did not fit, so a broken cache file or reply can
// be looked at with a hex dump and the problem found at once.
class PacketError : public DataSetError {
public:
    PacketError(std::size_t offset, std::string detail);
    // The same problem, found while loading `file`.
    PacketError(const PacketError& cause, std::filesystem::path file);

    std::size_t offset() const noexcept { return offset_; }
    // What the reader expected and did not find, e.g. "text offsets out of order".
    const std::string& detail() const noexcept { return detail_; }
    // The file the packet came from; empty for packets decoded from memory.
    const std::filesystem::path& file() const noexcept { return file_; }

private:
    std::size_t offset_;
    std::string detail_;
    std::filesystem::path file_;
};

} // namespace kestros
