/*
 * Turns toolbar clicks and a drop-down list into setZoom calls on the page view, and keeps the
 * list in step with the view. The buttons and chosen change the view; its zoomChanged signal
 * brings showZoom, which reads mode and percentage back into the list. Both directions share the
 * item data: a positive number is a percentage, -1 the page's width and -2 the whole page.
 */
#include "reports/widgets/ZoomBar.h"

#include "reports/widgets/PageView.h"
#include "reports/widgets/PreviewWindow.h"

#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>
#include <QToolBar>

#include <cmath>

namespace kestros::reports {
namespace {

// A factor, not an amount, so one step out takes back one step in: from 100 the view is asked for
// 125, and from 125 for 100 again.
constexpr double kStep = 1.25;
constexpr int kPercents[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};

} // namespace

ZoomBar::ZoomBar(PreviewWindow& window, QToolBar& bar) : QObject(&window), window_(window) {
    PageView& view = window.view();
    const auto add = [&](const char* name, const char* caption, const char* tip, auto slot) {
        QAction* a = bar.addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        a->setToolTip(QString::fromUtf8(tip));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // The lambdas refer to the page view itself, not to the local name, so they stay valid after
    // the constructor for as long as the view lives.
    add("Bt100", "100%", "Tamanho real", [&view] { view.setZoom(ZoomMode::Percent, 100); });
    add("BtLarguraPagina", "Largura", "Largura da página", [&view] { view.setZoom(ZoomMode::PageWidth); });
    add("BtPaginaInteira", "Inteira", "Página inteira", [&view] { view.setZoom(ZoomMode::WholePage); });
    add("BtDiminuir", "−", "Diminuir o zoom",
        [&view] { view.setZoom(ZoomMode::Percent, view.zoomPercent() / kStep); })
        ->setShortcut(QKeySequence::ZoomOut);
    add("BtAumentar", "+", "Aumentar o zoom",
        [&view] { view.setZoom(ZoomMode::Percent, view.zoomPercent() * kStep); })
        ->setShortcut(QKeySequence::ZoomIn);

    zooms_ = new QComboBox(&bar);
    zooms_->setObjectName(QStringLiteral("CZoom"));
    for (const int p : kPercents)
        zooms_->addItem(QStringLiteral("%1%").arg(p), p);
    zooms_->addItem(QStringLiteral("Largura da página"), -1);
    zooms_->addItem(QStringLiteral("Página inteira"), -2);
    zooms_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bar.addWidget(zooms_);
    // activated comes only from the user's choice, so the setCurrentIndex in showZoom does not
    // lead back to chosen.
    connect(zooms_, &QComboBox::activated, this, &ZoomBar::chosen);
    connect(&view, &PageView::zoomChanged, this, &ZoomBar::showZoom);
    showZoom();
}

void ZoomBar::chosen(int index) {
    // The extra entry carries its rounded percentage as data: at a zoom of 156.25 it holds 156,
    // and choosing it asks for exactly 156.
    const int value = zooms_->itemData(index).toInt();
    PageView& view = window_.view();
    if (value == -1)
        view.setZoom(ZoomMode::PageWidth);
    else if (value == -2)
        view.setZoom(ZoomMode::WholePage);
    else
        view.setZoom(ZoomMode::Percent, value);
}

// The list shows the zoom in force; one extra entry, first, holds a zoom that
// is none of the usual.
void ZoomBar::showZoom() {
    // A role of its own marks the extra entry, leaving the default role free for the value that
    // chosen reads.
    constexpr int kOwnZoom = Qt::UserRole + 1;
    const QSignalBlocker quiet(zooms_);
    const PageView& view = window_.view();
    // Rounded to match the whole numbers in the list: 99.6 selects the usual 100% entry, while
    // 110.4 becomes 110 and needs the extra one.
    const int want = view.zoomMode() == ZoomMode::PageWidth   ? -1
                     : view.zoomMode() == ZoomMode::WholePage ? -2
                                                               : static_cast<int>(std::lround(view.zoomPercent()));
    int own = -1;
    int at = -1;
    // The extra entry never counts as a match, so it is rewritten even if it already shows the
    // wanted value. Entries are found by data and not by index, because inserting it moves the
    // others down by one.
    for (int i = 0; i < zooms_->count(); ++i) {
        if (zooms_->itemData(i, kOwnZoom).toBool())
            own = i;
        else if (zooms_->itemData(i).toInt() == want)
            at = i;
    }
    if (at < 0) {
        if (own < 0) {
            zooms_->insertItem(0, QString());
            zooms_->setItemData(0, true, kOwnZoom);
            own = 0;
        }
        // Reused once it exists: 137 inserts it, 80 rewrites it, and a later 100 selects the usual
        // entry while 80% stays on top.
        zooms_->setItemText(own, QStringLiteral("%1%").arg(want));
        zooms_->setItemData(own, want);
        at = own;
    }
    zooms_->setCurrentIndex(at);
}

} // namespace kestros::reports
