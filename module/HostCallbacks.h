#pragma once

#include <cstdint>

// The three functions the host's executable exports for its modules. Each is
// looked up by name in the running executable at every call, so a module works
// the same inside a host that lacks them: a missing function, or one that fails,
// is skipped without a word. Call them on the UI thread.
namespace kestros::hostcall {

void setLibOpen(std::int32_t instance) noexcept;   // the module window has opened
void resetLibOpen(std::int32_t instance) noexcept; // the module window has closed
void enabledL1(bool enabled) noexcept;

} // namespace kestros::hostcall
