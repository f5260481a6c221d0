#pragma once

#include <QObject>

class QAction;
class QSpinBox;
class QToolBar;

namespace kestros::reports {

class PreviewWindow;

// Moving between the pages of the preview: first, previous, next, last, and a
// page number to go to. The keys Page Up and Page Down turn the pages too.
class NavigationBar final : public QObject {
    Q_OBJECT
public:
    NavigationBar(PreviewWindow& window, QToolBar& bar);

private:
    void refresh();
    void goTo(std::size_t index);

    PreviewWindow& window_;
    QAction* first_ = nullptr;
    QAction* previous_ = nullptr;
    QAction* next_ = nullptr;
    QAction* last_ = nullptr;
    QSpinBox* page_ = nullptr;
};

} // namespace kestros::reports
