#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

namespace kestros::test {

// Closes every modal dialog that comes up while it lives and keeps its text:
// a module loaded with dlopen shows its messages in real boxes, which would
// otherwise wait for a user forever.
class ModuleWatchdog : public QObject {
    Q_OBJECT
public:
    ModuleWatchdog();
    const QStringList& closedBoxes() const { return closed_; }

private:
    void check();
    QTimer timer_;
    QStringList closed_;
};

} // namespace kestros::test
