/*
 * Keeps the page buttons and the page number of the preview in step with the window. The window
 * owns the current page; the bar holds no copy, asks for a move through goTo() and reads the
 * outcome back in refresh(). The window's signals lead to refresh() too, so moves made elsewhere
 * show here.
 */
#include "reports/widgets/NavigationBar.h"

#include "reports/widgets/PreviewWindow.h"

#include <QAction>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>

namespace kestros::reports {

NavigationBar::NavigationBar(PreviewWindow& window, QToolBar& bar) : QObject(&window), window_(window) {
    const auto add = [&](const char* name, const char* caption, QStyle::StandardPixmap icon, QKeySequence key) {
        QAction* a = bar.addAction(bar.style()->standardIcon(icon), QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        a->setShortcut(key);
        return a;
    };
    first_ = add("BtPrimeira", "Primeira", QStyle::SP_MediaSkipBackward, QKeySequence(Qt::CTRL | Qt::Key_Home));
    previous_ = add("BtAnterior", "Anterior", QStyle::SP_MediaSeekBackward, QKeySequence(Qt::Key_PageUp));
    page_ = new QSpinBox(&bar);
    page_->setObjectName(QStringLiteral("EPagina"));
    page_->setMinimum(1);
    page_->setKeyboardTracking(false); // a page is chosen on Enter, not at each digit
    bar.addWidget(page_);
    next_ = add("BtProxima", "Próxima", QStyle::SP_MediaSeekForward, QKeySequence(Qt::Key_PageDown));
    last_ = add("BtUltima", "Última", QStyle::SP_MediaSkipForward, QKeySequence(Qt::CTRL | Qt::Key_End));
    for (QAction* a : {first_, previous_, next_, last_})
        a->setShortcutContext(Qt::WindowShortcut);

    connect(first_, &QAction::triggered, this, [this] { goTo(0); });
    // The index is unsigned, so stepping back from page 0 would wrap to a huge number.
    connect(previous_, &QAction::triggered, this, [this] {
        if (window_.currentPage() > 0)
            goTo(window_.currentPage() - 1);
    });
    connect(next_, &QAction::triggered, this, [this] { goTo(window_.currentPage() + 1); });
    connect(last_, &QAction::triggered, this, [this] {
        if (window_.pageCount() > 0)
            goTo(window_.pageCount() - 1);
    });
    // The box counts from 1 and the window from 0: typing 5 goes to index 4. The minimum of 1
    // keeps the index from falling below 0.
    connect(page_, &QSpinBox::valueChanged, this, [this](int value) { goTo(static_cast<std::size_t>(value - 1)); });
    connect(&window, &PreviewWindow::pagesChanged, this, &NavigationBar::refresh);
    connect(&window, &PreviewWindow::currentPageChanged, this, &NavigationBar::refresh);
    refresh();
}

void NavigationBar::goTo(std::size_t index) {
    window_.goToPage(index);
    // Refreshing even when the page did not change puts the box back to the page really shown.
    refresh();
}

void NavigationBar::refresh() {
    const std::size_t count = window_.pageCount();
    const std::size_t current = window_.currentPage();
    first_->setEnabled(count > 0 && current > 0);
    previous_->setEnabled(count > 0 && current > 0);
    // Adding to current avoids count - 1, which would wrap when there are no pages.
    next_->setEnabled(current + 1 < count);
    last_->setEnabled(current + 1 < count);
    // Without the blocker, the calls below would fire valueChanged and re-enter goTo(). The
    // maximum is set before the value, which is clamped to it: with an old maximum of 3, page 8 of
    // 10 would show as 3.
    const QSignalBlocker quiet(page_);
    page_->setMaximum(static_cast<int>(std::max<std::size_t>(1, count)));
    page_->setValue(static_cast<int>(current + 1));
    page_->setSuffix(QStringLiteral(" de %1").arg(count));
}

} // namespace kestros::reports
