#pragma once

#include <QLabel>

namespace kestros {

// A label that reacts to a click like a link (the main window's balance
// captions start the balances when clicked): a left-button release inside it
// emits clicked(), and the pointer shows a hand over it.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace kestros
