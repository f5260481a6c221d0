#pragma once

#include <cstdint>
#include <optional>

namespace kestros::platform {

struct WindowSize {
    int width = 0;
    int height = 0;
};

// The inside (client area) of a native window of any program, by its system
// handle: an HWND on Windows, an X window elsewhere. Qt knows nothing of the
// size of a window it did not make, and a host that is no Qt program hands
// the module exactly such a window. Nothing when the window or the display
// cannot be reached.
std::optional<WindowSize> nativeWindowClientSize(std::uintptr_t window);

} // namespace kestros::platform
