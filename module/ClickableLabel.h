#pragma once

#include <QLabel>

namespace kestros {

// A label that reacts to a click like a link: the balance captions start the
// balances when clicked.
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
