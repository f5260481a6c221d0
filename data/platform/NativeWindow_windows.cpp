#include "data/platform/NativeWindow.h"

#include <windows.h>

namespace kestros::platform {

std::optional<WindowSize> nativeWindowClientSize(std::uintptr_t window) {
    const HWND handle = reinterpret_cast<HWND>(window);
    RECT inside{};
    if (window == 0 || !::IsWindow(handle) || !::GetClientRect(handle, &inside))
        return std::nullopt;
    return WindowSize{inside.right - inside.left, inside.bottom - inside.top};
}

} // namespace kestros::platform
