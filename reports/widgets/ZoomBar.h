#pragma once

#include <QObject>

class QComboBox;
class QToolBar;

namespace kestros::reports {

class PreviewWindow;

// The preview's zoom: 100 %, the page's width, the whole page, a little more
// or less, and a list of common zooms that also shows the current one.
class ZoomBar final : public QObject {
    Q_OBJECT
public:
    ZoomBar(PreviewWindow& window, QToolBar& bar);

private:
    void showZoom();
    void chosen(int index);

    PreviewWindow& window_;
    QComboBox* zooms_ = nullptr;
};

} // namespace kestros::reports
