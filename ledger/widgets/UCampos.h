#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace kestros {

class LedgerGrid;

// The field chooser "Campos": one check-list of the grid's column titles that
// fills a small tool window, and under it "Restaurar padrão". It has no OK or
// Cancel: however it is closed (Escape, the close box) the marks are what the
// caller applies; "Restaurar padrão" closes it with kRestoreDefaults instead.
class TFormCampos : public QDialog {
    Q_OBJECT
public:
    explicit TFormCampos(QWidget* parent = nullptr);

    // The check list "CCampos".
    QListWidget& checkList() const { return *list_; }
    // "Restaurar padrão" ("BtRestaurar").
    QPushButton& restoreButton() const { return *restore_; }

    // The result of a close by "Restaurar padrão".
    static constexpr int kRestoreDefaults = 2;

    // The window's outer size, frame included.
    static constexpr int kFrameWidth = 217;
    static constexpr int kFrameHeight = 378;

protected:
    // The window sees keys before its list does: Escape closes it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void formKeyDown(QKeyEvent* event);

    QListWidget* list_;      // child widgets, owned by the dialog
    QPushButton* restore_;
};

// Lists the grid's columns in index order, checked when visible, shows the
// chooser modally and, when it closes, makes each column visible or hidden by
// its mark and writes "1" or "0" under its field name in the per-user column
// record of the grid (every column, changed or not). Closed by "Restaurar
// padrão", it gives the grid its default columns instead (which show, their
// order and widths) and records them, order and widths included. The record is
// opened before the dialog shows; a record that cannot be opened or written
// raises LedgerError, and the columns already changed keep their new state.
void runFieldChooser(LedgerGrid& grid, QWidget* parent);

} // namespace kestros
