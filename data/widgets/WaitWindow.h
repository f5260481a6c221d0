#pragma once

#include <QWidget>

class QLabel;

namespace kestros {

// The small window that says the module is waiting on the application web
// server: borderless, 300 by 40 pixels near the bottom left of the screen,
// always on top, yellow with a bevelled panel and the text in bold black Arial.
// It never takes the focus from the window the user is working in.
class WaitWindow : public QWidget {
    Q_OBJECT
public:
    WaitWindow(const QString& title, const QString& text);

    // Shows the window and paints it at once: the request that follows blocks
    // the thread, so no paint event would be handled until it is over.
    void showAndPaint();

    QString text() const;

private:
    QLabel* label_; // owned by the window through Qt's parent chain
};

} // namespace kestros
