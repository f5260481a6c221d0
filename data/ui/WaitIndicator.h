#pragma once

#include <memory>
#include <string>

namespace kestros {

// A wait window on screen; it closes when this object goes.
class WaitNotice {
public:
    virtual ~WaitNotice() = default;
};

// Shows the window that tells the user the module is waiting on the
// application web server. The module's thread blocks right after, so an
// implementation must have the window painted before showWait returns, and
// must not take the focus from the active window.
class WaitIndicator {
public:
    virtual ~WaitIndicator() = default;
    virtual std::unique_ptr<WaitNotice> showWait(const std::string& title, const std::string& text) = 0;
};

// The process's wait indicator. Until one is installed nothing is shown (the
// command line and the tests have no screen). Install and remove it from the UI
// thread; the installer keeps ownership and must remove it before it goes.
WaitIndicator& waitIndicator();
void installWaitIndicator(WaitIndicator* indicator);

} // namespace kestros
