#pragma once

#include <filesystem>
#include <string_view>

namespace kestros {

// Replaces `file` with `bytes` so that readers, a crash or a power cut see the
// old contents or the new ones, never a torn or empty file: the bytes go to a
// uniquely named temporary file in the same folder, are flushed to disk, and the
// temporary file is then renamed over `file`. On failure the temporary file is
// removed, `file` stays as it was, and std::filesystem::filesystem_error names
// `file` and the system's error.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

} // namespace kestros
