/*
 * Puts the outline, page set-up, options and edit actions on the preview's toolbar and carries
 * each one through to the window and its session. A new page goes into the session's layout before
 * startPreparing is called, while the options are applied straight to the view. The window holds
 * the state: refresh copies it onto the buttons at construction and again on reportReplaced.
 */
#include "reports/widgets/ToolsBar.h"

#include "reports/widgets/PageSetupDialog.h"
#include "reports/widgets/PageView.h"
#include "reports/widgets/PreviewToolsDialog.h"
#include "reports/widgets/PreviewWindow.h"
#include "reports/widgets/ReportSession.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>

namespace kestros::reports {

ToolsBar::ToolsBar(PreviewWindow& window, QToolBar& bar) : QObject(&window), window_(window) {
    const auto add = [&](const char* name, const char* caption, QStyle::StandardPixmap icon) {
        QAction* a = bar.addAction(bar.style()->standardIcon(icon), QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        return a;
    };
    outline_ = add("BtListaPaginas", "Páginas", QStyle::SP_FileDialogListView);
    outline_->setCheckable(true);
    connect(outline_, &QAction::toggled, &window, &PreviewWindow::setOutlineVisible);
    pageSetup_ = add("BtConfigurarPagina", "Página", QStyle::SP_FileDialogInfoView);
    pageSetup_->setToolTip(QStringLiteral("Configurar a página"));
    connect(pageSetup_, &QAction::triggered, this, &ToolsBar::pageSetup);
    QAction* options = add("BtOpcoes", "Opções", QStyle::SP_FileDialogContentsView);
    connect(options, &QAction::triggered, this, &ToolsBar::tools);
    edit_ = add("BtEditar", "Editar", QStyle::SP_FileDialogNewFolder);
    edit_->setToolTip(QStringLiteral("Editar o modelo do relatório"));
    connect(edit_, &QAction::triggered, this, &ToolsBar::edit);
    connect(&window, &PreviewWindow::reportReplaced, this, &ToolsBar::refresh);
    // Has to come last, since refresh uses all three action pointers.
    refresh();
}

void ToolsBar::refresh() {
    // If this changes the button, toggled calls setOutlineVisible with the value the window
    // already reports.
    outline_->setChecked(window_.outlineVisible());
    // A report opened from a file has no layout or data to prepare again.
    pageSetup_->setEnabled(!window_.showsFile());
    // Without an edit hook the button is hidden; with one, a report from a file leaves it visible
    // but disabled.
    edit_->setVisible(static_cast<bool>(window_.session().editHook()));
    edit_->setEnabled(!window_.showsFile());
}

void ToolsBar::pageSetup() {
    ReportSession& session = window_.session();
    PageSetupDialog dialog(session.layout().page, &window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Kept so that a throw out of startPreparing puts the old page back and the session is not
    // left with a set-up that could not be started.
    const PageSetup before = session.layout().page;
    session.layout().page = dialog.page();
    try {
        window_.startPreparing();
    } catch (const std::exception& e) {
        session.layout().page = before;
        window_.reportError(e);
    }
}

void ToolsBar::tools() {
    ReportSession& session = window_.session();
    PreviewToolsDialog dialog(session.previewSettings(), &window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    session.previewSettings() = dialog.settings();
    const PreviewSettings& s = session.previewSettings();
    window_.view().setZoom(s.zoomMode, s.zoomPercent);
    window_.setOutlineVisible(s.outlineVisible);
    // Set by hand because refresh runs only at construction and on reportReplaced.
    outline_->setChecked(s.outlineVisible);
}

void ToolsBar::edit() {
    ReportSession& session = window_.session();
    if (!session.editHook())
        return;
    try {
        // The hook's result decides: only true has the report prepared again.
        if (session.editHook()(session, &window_))
            window_.startPreparing();
    } catch (const std::exception& e) {
        window_.reportError(e);
    }
}

} // namespace kestros::reports
