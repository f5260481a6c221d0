/*
 * Assembles the designer dialog around one document: the canvas, the panels and the menus all work
 * on it, and its signals bring the window title and the band menus up to date. The band and page
 * dialogs don't touch the report themselves; their outcome is pushed on the document's undo stack,
 * and only when it differs from what is there. Previewing and closing first commit text still
 * being typed in the properties panel. Saving belongs to the file session, whose result is handed
 * to the caller once the dialog has closed.
 */
#include "reports/widgets/designer/ReportDesigner.h"

#include "data/ui/UserMessages.h"
#include "reports/data/DataSources.h"
#include "reports/widgets/designer/DesignDocument.h"
#include "reports/widgets/designer/DesignerTexts.h"
#include "reports/widgets/designer/SelectionEdits.h"
#include "reports/widgets/designer/canvas/DesignScene.h"
#include "reports/widgets/designer/canvas/DesignView.h"
#include "reports/widgets/designer/commands/BandCommands.h"
#include "reports/widgets/designer/commands/PageSetupCommand.h"
#include "reports/widgets/designer/panels/BandSettingsDialog.h"
#include "reports/widgets/designer/panels/FieldListPanel.h"
#include "reports/widgets/PageSetupDialog.h"
#include "reports/widgets/designer/panels/PropertiesPanel.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QMainWindow>
#include <QVBoxLayout>

namespace kestros::reports {

// The initialisers follow the member order: files_ calls defaultAlias(), which reads sources_ and
// document_, and takes the file name from options_ because the parameter has been moved from. In
// the body buildWindow() goes first, since the other builders need its menu bar, canvas,
// properties panel and docks.
ReportDesigner::ReportDesigner(Report layout, const DataSources& sources, DesignerOptions options, QWidget* parent)
    : QDialog(parent), sources_(sources), options_(std::move(options)),
      document_(std::make_unique<DesignDocument>(std::move(layout))),
      scene_(std::make_unique<DesignScene>(*document_)),
      edits_(std::make_unique<SelectionEdits>(*document_, *scene_)),
      files_(std::make_unique<ModelFileSession>(*document_, *this, options_.fileName, defaultAlias())) {
    setObjectName(QStringLiteral("reportDesigner"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    resize(1180, 780);
    buildWindow();
    buildFileActions();
    buildEditActions();
    buildInsertActions();
    buildArrangeActions();
    buildViewActions();
    // The document outlives the session and the menus, and its undo stack says
    // it is clean again as it dies: these connections end with what they update.
    connect(&document_->undoStack(), &QUndoStack::cleanChanged, files_.get(), [this] { updateTitle(); });
    connect(files_.get(), &ModelFileSession::fileNameChanged, this, &ReportDesigner::updateTitle);
    connect(document_.get(), &DesignDocument::bandsChanged, window_.get(), [this] { updateBandActions(); });
    connect(document_.get(), &DesignDocument::layoutReset, window_.get(), [this] { updateBandActions(); });
    connect(scene_.get(), &DesignScene::objectEditRequested, this, [this] { properties_->editText(); });
    connect(scene_.get(), &DesignScene::bandEditRequested, this, &ReportDesigner::editBand);
    // The signals above report later changes only, so the title and the band menus get their first
    // state here, after all actions exist.
    updateTitle();
    updateBandActions();
    view_->setFocus();
}

// Defined here because the header only forward-declares the document, scene and edits classes, and
// unique_ptr needs the complete types to delete them.
ReportDesigner::~ReportDesigner() = default;

const Report& ReportDesigner::layout() const { return document_->report(); }
bool ReportDesigner::isModified() const { return document_->isModified(); }

// The first alias of the data sources wins, then the one the master data band already prints, then
// "Dados". The constructor calls this while files_ is still being made, so it may use nothing
// declared after document_.
std::string ReportDesigner::defaultAlias() const {
    const std::vector<std::string> aliases = sources_.aliases();
    if (!aliases.empty())
        return aliases.front();
    if (const Band* masterData = document_->band(BandKind::MasterData))
        return masterData->dataAlias;
    return "Dados";
}

// The window is both a child of the dialog and held by window_. As a member it is destroyed before
// the QDialog base deletes its children, and it leaves the child list then, so it is not deleted
// twice. The panels are made without a parent and pass to their docks in setWidget().
void ReportDesigner::buildWindow() {
    window_ = std::make_unique<QMainWindow>(this);
    // A main window always starts as a window of its own; this one is the
    // dialog's content, for its menus, tool bars and docks.
    window_->setWindowFlags(Qt::Widget);
    window_->setObjectName(QStringLiteral("designerWindow"));
    view_ = new DesignView(*scene_, *edits_, window_.get());
    window_->setCentralWidget(view_);

    properties_ = new PropertiesPanel(*document_, *scene_);
    auto* propertiesDock = new QDockWidget(QStringLiteral("Propriedades"), window_.get());
    propertiesDock->setObjectName(QStringLiteral("propertiesDock"));
    propertiesDock->setWidget(properties_);
    window_->addDockWidget(Qt::RightDockWidgetArea, propertiesDock);

    fields_ = new FieldListPanel(sources_);
    auto* fieldsDock = new QDockWidget(QStringLiteral("Dados"), window_.get());
    fieldsDock->setObjectName(QStringLiteral("fieldsDock"));
    fieldsDock->setWidget(fields_);
    window_->addDockWidget(Qt::LeftDockWidgetArea, fieldsDock);
    // Widths pair with docks by position: 190 for the fields, 300 for the properties.
    window_->resizeDocks({fieldsDock, propertiesDock}, {190, 300}, Qt::Horizontal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(window_.get());
}

// The name shown is the file's without its folder, else the report's own, else "Novo modelo". Qt
// shows the "[*]" as a modified mark only while windowModified is set, so the title must keep that
// placeholder.
void ReportDesigner::updateTitle() {
    QString name = files_->fileName().isEmpty() ? toQString(document_->report().name)
                                                : QFileInfo(files_->fileName()).fileName();
    if (name.isEmpty())
        name = QStringLiteral("Novo modelo");
    setWindowTitle(designerTitle() + QStringLiteral(" - ") + name + QStringLiteral("[*]"));
    setWindowModified(document_->isModified());
}

// A band kind can be inserted only while the report lacks it, and removed or set up only while it
// is there, which keeps the menus from adding a second band of one kind.
void ReportDesigner::updateBandActions() {
    for (auto& [kind, action] : absentBandActions_)
        action->setEnabled(!document_->band(kind));
    for (auto& [kind, action] : presentBandActions_)
        action->setEnabled(document_->band(kind) != nullptr);
}

// Reached from the canvas and from the band menu; a kind the report lacks is ignored. Accepting
// the dialog with nothing changed pushes no command, so the layout is not marked as modified.
void ReportDesigner::editBand(BandKind kind) {
    if (!document_->band(kind))
        return;
    BandSettingsDialog dialog(*document_, kind, sources_.aliases(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Band& band = *document_->band(kind);
    const BandSettings from{band.name, band.dataAlias, band.height};
    if (dialog.settings() != from)
        document_->undoStack().push(new BandSettingsCommand(*document_, kind, from, dialog.settings()));
}

void ReportDesigner::editPage() {
    PageSetupDialog dialog(document_->report().page, this);
    if (dialog.exec() == QDialog::Accepted && dialog.page() != document_->report().page)
        document_->undoStack().push(new PageSetupCommand(*document_, document_->report().page, dialog.page()));
}

// Text being typed is committed first so that the preview shows it.
void ReportDesigner::preview() {
    properties_->commitPending();
    if (!options_.preview)
        return;
    // A layout that cannot be prepared (a field its data lacks) is the
    // user's to mend here: say why, and stay.
    try {
        options_.preview(document_->report(), sources_, this);
    } catch (const std::exception& e) {
        userMessages().showMessage(MessageKind::Error, designerTitle().toStdString(), e.what());
    }
}

// Escape and the window's close event both end up here in QDialog. Pending text is committed
// before the question, because it may be the only unsaved change. Not calling the base version
// keeps the dialog open.
void ReportDesigner::reject() {
    properties_->commitPending();
    if (files_->maySetAside())
        QDialog::reject();
}

// The designer gets a copy of the layout. The code exec() returns is ignored, because closing
// always goes through reject(); what counts is result(), which here is the designer's own and
// hides QDialog's. It is copied out before the designer is destroyed.
DesignerResult designReport(const Report& layout, const DataSources& sources, QWidget* parent,
                            DesignerOptions options) {
    ReportDesigner designer(layout, sources, std::move(options), parent);
    designer.setWindowState(designer.windowState() | Qt::WindowMaximized);
    designer.exec();
    return designer.result();
}

} // namespace kestros::reports
