#include "data/ui/WaitIndicator.h"

namespace kestros {
namespace {

class NoWaitIndicator final : public WaitIndicator {
public:
    std::unique_ptr<WaitNotice> showWait(const std::string&, const std::string&) override {
        // An empty notice instead of null lets callers hold and drop it the same way in both
        // cases.
        return std::make_unique<WaitNotice>();
    }
};

NoWaitIndicator& fallback() {
    static NoWaitIndicator none;
    return none;
}

WaitIndicator*& installed() {
    static WaitIndicator* indicator = nullptr;
    return indicator;
}

} // namespace

WaitIndicator& waitIndicator() { return installed() ? *installed() : fallback(); }

void installWaitIndicator(WaitIndicator* indicator) { installed() = indicator; }

} // namespace kestros
