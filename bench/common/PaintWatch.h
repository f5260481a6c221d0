#pragma once

#include <QEvent>
#include <QObject>

namespace kestros::bench {

// Notes that a watched widget has been painted: a benchmark that times what a
// user sees stops its clock at the first paint after the work.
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
