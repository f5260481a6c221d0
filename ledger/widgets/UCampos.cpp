/*
 * Shows a check list of a grid's columns in a tool dialog and carries the answer back to the grid.
 * runFieldChooser() fills the list in grid order and runs the dialog modally. A result of
 * kRestoreDefaults resets the columns; any other result applies and records the marks as they
 * stand.
 */
#include "ledger/widgets/UCampos.h"

#include "ledger/GridColumnMemory.h"
#include "ledger/GridColumnRecord.h"
#include "ledger/widgets/LedgerGrid.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace kestros {

TFormCampos::TFormCampos(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), list_(new QListWidget(this)),
      restore_(new QPushButton(QStringLiteral("Restaurar padrão"), this)) {
    setObjectName(QStringLiteral("FormCampos"));
    setWindowTitle(QStringLiteral("Campos"));
    setSizeGripEnabled(false);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    list_->setObjectName(QStringLiteral("CCampos"));
    list_->setFrameShape(QFrame::NoFrame);
    QFont f = list_->font();
    f.setPixelSize(13);
    list_->setFont(f);
    list_->setUniformItemSizes(true);
    // The list receives keys before the dialog does while it has the focus, so Escape is caught on
    // its way there.
    list_->installEventFilter(this);

    restore_->setObjectName(QStringLiteral("BtRestaurar"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press this
    // one and discard the user's columns.
    restore_->setAutoDefault(false);
    connect(restore_, &QPushButton::clicked, this, [this] { done(kRestoreDefaults); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(list_, 1);
    layout->addWidget(restore_);
    resize(kFrameWidth, kFrameHeight);
}

void TFormCampos::formKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
    }
}

bool TFormCampos::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        formKeyDown(key);
        // Key events start out accepted, so isAccepted() alone would be true for other keys as
        // well. The key test lets those through to the list.
        if (key->isAccepted() && key->key() == Qt::Key_Escape)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormCampos::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        formKeyDown(event);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormCampos::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The outer size counts the frame, which is only known once shown.
    const QSize frame = frameGeometry().size() - geometry().size();
    // resize() sets the inner size, so the frame is subtracted: a frame adding 2 by 30 pixels
    // leaves kFrameWidth - 2 by kFrameHeight - 30.
    resize(kFrameWidth - frame.width(), kFrameHeight - frame.height());
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect outer(QPoint(0, 0), QSize(kFrameWidth, kFrameHeight));
        outer.moveCenter(s->availableGeometry().center());
        move(outer.topLeft());
    }
}

void runFieldChooser(LedgerGrid& grid, QWidget* parent) {
    GridColumnRecord record(grid.columnRecordSubkey());
    const auto dialog = std::make_unique<TFormCampos>(parent);
    QListWidget& list = dialog->checkList();
    list.clear();
    // Item i stands for grid column i. The loop after the dialog relies on this order to match
    // marks to columns.
    for (std::size_t i = 0; i < grid.gridColumnCount(); ++i) {
        auto* item = new QListWidgetItem(grid.gridColumnTitle(i), &list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(grid.isGridColumnVisible(i) ? Qt::Checked : Qt::Unchecked);
        // Item height 16; the width only has to hold the check box and the title.
        item->setSizeHint(QSize(list.fontMetrics().horizontalAdvance(item->text()) + 28, 16));
    }
    if (dialog->exec() == TFormCampos::kRestoreDefaults) {
        grid.restoreDefaultColumns();
        // Called after the restore, so that the remembered layout is the default one.
        rememberGridColumns(grid.gridColumns(), record.subkey(), grid.columnLayoutSubkey());
        return;
    }
    std::optional<std::size_t> broughtBack;
    // Both counts are checked because exec() runs an event loop, during which the grid's columns
    // could change.
    for (int i = 0; i < list.count() && static_cast<std::size_t>(i) < grid.gridColumnCount(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        const bool checked = list.item(i)->checkState() == Qt::Checked;
        // The old visibility has to be read before the call below overwrites it. Only the first
        // newly shown column is kept: if 2 and 5 are both ticked, the grid scrolls to 2.
        if (checked && !grid.isGridColumnVisible(index) && !broughtBack)
            broughtBack = index;
        grid.setGridColumnVisible(index, checked);
        record.write(grid.gridColumn(index).fieldName, checked);
    }
    // A column asked for may lie past the grid's right edge: it is shown.
    if (broughtBack)
        grid.scrollToGridColumn(*broughtBack);
}

} // namespace kestros
