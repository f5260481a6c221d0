#pragma once

// What both sides of the atomic file replacement share; internal to data/packet.

#include <filesystem>
#include <string>

namespace kestros::atomicfile {

// ".<name>.tmp-": hidden by its leading dot, so a listing of the folder does
// not take it for a finished file; a random tail follows.
std::filesystem::path temporaryPrefix(const std::filesystem::path& file);

// Removes the temporary files of `file` left by writers that died before
// their rename. Quiet: what cannot be removed stays.
void removeStaleTemporaries(const std::filesystem::path& file) noexcept;

} // namespace kestros::atomicfile
