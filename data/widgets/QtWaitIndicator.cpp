/*
 * Wraps a WaitWindow in a notice that the caller owns: the window is painted before the
 * constructor returns and goes away when the notice is destroyed.
 */
#include "data/widgets/QtWaitIndicator.h"

#include "data/widgets/WaitWindow.h"

namespace kestros {
namespace {

class WaitWindowNotice final : public WaitNotice {
public:
    WaitWindowNotice(const std::string& title, const std::string& text)
        : window_(QString::fromStdString(title), QString::fromStdString(text)) {
        window_.showAndPaint();
    }

private:
    WaitWindow window_;
};

} // namespace

std::unique_ptr<WaitNotice> QtWaitIndicator::showWait(const std::string& title, const std::string& text) {
    return std::make_unique<WaitWindowNotice>(title, text);
}

} // namespace kestros
