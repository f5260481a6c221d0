#include "data/platform/NativeWindow.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace kestros::platform {

// A connection of its own for one question: asked once when the module
// window opens or is placed again, never on a hot path.
std::optional<WindowSize> nativeWindowClientSize(std::uintptr_t window) {
    if (window == 0 || std::getenv("DISPLAY") == nullptr)
        return std::nullopt;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x(xcb_connect(nullptr, nullptr),
                                                                          xcb_disconnect);
    if (!x || xcb_connection_has_error(x.get()) != 0)
        return std::nullopt;
    const auto cookie = xcb_get_geometry(x.get(), static_cast<xcb_drawable_t>(window));
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
        xcb_get_geometry_reply(x.get(), cookie, nullptr), std::free);
    if (!reply)
        return std::nullopt;
    return WindowSize{reply->width, reply->height};
}

} // namespace kestros::platform
