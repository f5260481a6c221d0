#pragma once

#include "data/ui/WaitIndicator.h"

namespace kestros {

// Shows wait windows as WaitWindow. Install it once the QApplication exists.
class QtWaitIndicator final : public WaitIndicator {
public:
    std::unique_ptr<WaitNotice> showWait(const std::string& title, const std::string& text) override;
};

} // namespace kestros
