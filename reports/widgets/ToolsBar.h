#pragma once

#include <QObject>

class QAction;
class QToolBar;

namespace kestros::reports {

class PreviewWindow;

// The preview's other tools: the list of pages at the side, the page set-up
// (the report is prepared again on the new paper), the preview's options, and
// the edit button, which opens the session's designer and shows only when the
// session has one.
class ToolsBar final : public QObject {
    Q_OBJECT
public:
    ToolsBar(PreviewWindow& window, QToolBar& bar);

    void pageSetup();
    void tools();
    void edit();

private:
    void refresh();

    PreviewWindow& window_;
    QAction* outline_ = nullptr;
    QAction* pageSetup_ = nullptr;
    QAction* edit_ = nullptr;
};

} // namespace kestros::reports
