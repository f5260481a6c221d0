/*
 * Builds a fixed-size yellow window from nested frames around one centred label, and forces it
 * onto the screen without waiting for the event loop. The constructor only lays it out and places
 * it, so showAndPaint() has to be called before the blocking work starts.
 */
#include "data/widgets/WaitWindow.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace kestros {
namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 40;
constexpr int kLeft = 10;
constexpr int kAboveBottom = 100;

void paintYellow(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(255, 255, 0));
    p.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(p);
    // Without this a child widget would not fill its own background with the palette's colour.
    w->setAutoFillBackground(true);
}

} // namespace

WaitWindow::WaitWindow(const QString& title, const QString& text)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
    setWindowTitle(title);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    paintYellow(this);

    // The panel: a raised outer bevel around a lowered inner one.
    auto* outer = new QFrame(this);
    outer->setFrameStyle(QFrame::Panel | QFrame::Raised);
    outer->setLineWidth(1);
    paintYellow(outer);
    auto* inner = new QFrame(outer);
    inner->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    inner->setLineWidth(1);
    paintYellow(inner);

    label_ = new QLabel(text, inner);
    label_->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(11);
    font.setBold(true);
    label_->setFont(font);
    paintYellow(label_);

    // Each pair puts a child into its parent's layout; only the window itself has no margin, so
    // the outer bevel runs along its edge.
    for (auto [parent, child] : {std::pair<QWidget*, QWidget*>{this, outer}, {outer, inner}, {inner, label_}}) {
        auto* layout = new QVBoxLayout(parent);
        layout->setContentsMargins(parent == this ? 0 : 1, parent == this ? 0 : 1, parent == this ? 0 : 1,
                                   parent == this ? 0 : 1);
        layout->addWidget(child);
    }

    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : 768;
    setFixedSize(kWidth, kHeight);
    // On a screen 1080 pixels high the top edge lands at 980, which leaves 60 pixels free below
    // the window.
    move(kLeft, screenHeight - kAboveBottom);
}

void WaitWindow::showAndPaint() {
    show();
    raise();
    repaint();
    // Lets the window system map and expose the window before the thread blocks.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Draws again, since the window may have been exposed only during the event processing.
    repaint();
}

QString WaitWindow::text() const { return label_->text(); }

} // namespace kestros
