#pragma once

#include <QEvent>
#include <QObject>

#include <chrono>

namespace kestros::bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// Installed as an event filter on a widget (a view's viewport), notes the end
// of each of its paints: the moment a window has shown what it was asked to.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

} // namespace kestros::bench
