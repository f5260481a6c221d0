#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kestros {

// The steps of a replacement, in order. A fault point sees each of them, so a
// test can stop or kill the writer exactly there.
enum class AtomicWriteStep {
    TemporaryCreated, // the temporary file exists, empty
    HalfWritten,      // half of the bytes are in it
    Written,          // all of them, not yet flushed
    Flushed,          // on disk, not yet in the file's place
    Replaced,         // renamed over the file
};
using AtomicWriteFaultPoint = std::function<void(AtomicWriteStep)>;

// Replaces `file` with `bytes` so that readers, a crash or a power cut see the
// old contents or the new ones, never a torn or empty file: the bytes go to a
// uniquely named temporary file in the same folder, are flushed to disk, and the
// temporary file is then renamed over `file`. On failure the temporary file is
// removed, `file` stays as it was, and std::filesystem::filesystem_error names
// `file` and the system's error. A writer killed half-way leaves its hidden
// temporary file behind; a later replacement of the same file removes those
// older than ten minutes, and removeAbandonedTemporaries those of a whole
// folder. A writer holds its temporary file (a lock, on Windows the open file
// itself) until it has its name, so neither ever takes one still being written.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         const AtomicWriteFaultPoint& faultPoint = {});

// Removes the temporary files that writers killed half-way left in `folder`:
// those last written before `before` that no writer holds. For a start-up,
// with `before` the moment it began. Quiet: what cannot be removed stays.
void removeAbandonedTemporaries(const std::filesystem::path& folder,
                                std::filesystem::file_time_type before) noexcept;

// The whole of `file`, read through a handle that lets a writeFileAtomically
// of the same file replace it meanwhile (on Windows a file held open without
// FILE_SHARE_DELETE cannot be replaced). A file that grows while it is read is
// being written by someone else: that fails as file_too_large. Errors are
// std::filesystem::filesystem_error naming `file`.
std::string readFileSharingReplace(const std::filesystem::path& file);

} // namespace kestros
