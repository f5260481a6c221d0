#pragma once

#include <QGraphicsView>

namespace kestros::reports {

class DesignScene;
class SelectionEdits;

// The canvas on screen: the scene at the user's zoom, rubber band selection,
// Ctrl+wheel to zoom, the arrow keys to move the selection (with Shift to
// resize it), Escape to leave insertion or the selection.
class DesignView : public QGraphicsView {
    Q_OBJECT
public:
    DesignView(DesignScene& scene, SelectionEdits& edits, QWidget* parent = nullptr);

    double zoom() const { return zoom_; }
    void setZoom(double zoom); // 1 is a unit per pixel on a screen of 96 dpi

    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 4;

signals:
    void zoomChanged(double zoom);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    DesignScene& scene_;
    SelectionEdits& edits_;
    double zoom_ = 1;
    bool shown_ = false;
};

} // namespace kestros::reports
