#pragma once

// What both sides of the atomic file replacement share; internal to data/packet.

#include "data/packet/AtomicFile.h"

#include <filesystem>
#include <string>

namespace kestros::atomicfile {

// ".<name>.tmp-": hidden by its leading dot, so a listing of the folder does
// not take it for a finished file; a random tail follows.
std::filesystem::path temporaryPrefix(const std::filesystem::path& file);

// Removes the temporary files of `file` left by writers that died before
// their rename. Quiet: what cannot be removed stays.
void removeStaleTemporaries(const std::filesystem::path& file) noexcept;

// Removes `temporary` unless a writer holds it; false when it stays.
bool removeUnlessHeld(const std::filesystem::path& temporary) noexcept;

// Tells the fault point, if any, that `step` is reached. A fault point that
// throws before the rename leaves nothing behind: `discard` (close and remove
// the temporary file) runs before the exception goes on.
template <typename Discard>
void reach(const AtomicWriteFaultPoint& faultPoint, AtomicWriteStep step, Discard&& discard) {
    if (!faultPoint)
        return;
    try {
        faultPoint(step);
    } catch (...) {
        if (step != AtomicWriteStep::Replaced)
            discard();
        throw;
    }
}

} // namespace kestros::atomicfile
