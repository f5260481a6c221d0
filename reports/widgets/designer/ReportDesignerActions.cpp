// The designer's menus and tool bars.
#include "reports/widgets/designer/ReportDesigner.h"

#include "reports/widgets/designer/DesignDocument.h"
#include "reports/widgets/designer/DesignerTexts.h"
#include "reports/widgets/designer/NewObjects.h"
#include "reports/widgets/designer/SelectionEdits.h"
#include "reports/widgets/designer/canvas/DesignScene.h"
#include "reports/widgets/designer/canvas/DesignView.h"
#include "reports/widgets/designer/commands/BandCommands.h"
#include "reports/widgets/designer/panels/PropertiesPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <cmath>

namespace kestros::reports {
namespace {

// Only the pointer is passed on, so the kind's name has to end in a zero character.
QString bandActionSuffix(BandKind kind) { return QString::fromLatin1(bandKindName(kind).data()); }

// The window owns the bar. Buttons show text because the actions are given no icons.
QToolBar* toolBar(QMainWindow& window, const char* objectName, const QString& title) {
    QToolBar* bar = window.addToolBar(title);
    bar->setObjectName(QString::fromLatin1(objectName));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return bar;
}

} // namespace

// The menu owns the action; adding it to the dialog as well only widens where its shortcut works.
// Standard keys such as QKeySequence::New convert to the platform's own binding, and where that is
// empty no shortcut is set.
QAction* ReportDesigner::addMenuAction(QMenu& menu, const char* objectName, const QString& text,
                                       const QKeySequence& keys) {
    QAction* action = menu.addAction(text);
    action->setObjectName(QString::fromLatin1(objectName));
    if (!keys.isEmpty())
        action->setShortcut(keys);
    // The dialog is the window the shortcuts live in.
    QDialog::addAction(action);
    return action;
}

// Needs the window and the properties panel from buildWindow(). Page setup, preview and close are
// connected directly instead of through the pending-text wrapper; preview() and reject() commit
// that text themselves.
void ReportDesigner::buildFileActions() {
    QMenu* menu = window_->menuBar()->addMenu(QStringLiteral("&Arquivo"));
    QToolBar* bar = toolBar(*window_, "fileBar", QStringLiteral("Arquivo"));
    QAction* newAction = addMenuAction(*menu, "actionNew", QStringLiteral("&Novo"), QKeySequence::New);
    QAction* open = addMenuAction(*menu, "actionOpen", QStringLiteral("&Abrir…"), QKeySequence::Open);
    QAction* save = addMenuAction(*menu, "actionSave", QStringLiteral("&Salvar"), QKeySequence::Save);
    QAction* saveAs = addMenuAction(*menu, "actionSaveAs", QStringLiteral("Salvar &como…"), QKeySequence::SaveAs);
    menu->addSeparator();
    QAction* page = addMenuAction(*menu, "actionPageSetup", QStringLiteral("Configurar &página…"));
    QAction* preview = addMenuAction(*menu, "actionPreview", QStringLiteral("&Visualizar"), QKeySequence(Qt::Key_F5));
    // Hiding an action in Qt also disables it, so F5 does nothing when there is no preview
    // handler.
    preview->setVisible(static_cast<bool>(options_.preview));
    menu->addSeparator();
    QAction* close = addMenuAction(*menu, "actionClose", QStringLiteral("&Fechar"));
    bar->addActions({newAction, open, save, preview});
    // A text still being typed in the properties belongs to the layout saved
    // or set aside.
    const auto withPendingText = [this](bool (ModelFileSession::*step)()) {
        // The step is captured by value because the outer lambda's parameter is gone by the time
        // the menu fires. Its bool is dropped: the session has already told the user why a step
        // failed, and nothing here depends on it.
        return [this, step] {
            properties_->commitPending();
            (files_.get()->*step)();
        };
    };
    connect(newAction, &QAction::triggered, this, withPendingText(&ModelFileSession::newLayout));
    connect(open, &QAction::triggered, this, withPendingText(&ModelFileSession::open));
    connect(save, &QAction::triggered, this, withPendingText(&ModelFileSession::save));
    connect(saveAs, &QAction::triggered, this, withPendingText(&ModelFileSession::saveAs));
    connect(page, &QAction::triggered, this, &ReportDesigner::editPage);
    connect(preview, &QAction::triggered, this, &ReportDesigner::preview);
    // close() sends a close event, which QDialog turns into reject(), so this entry asks about
    // unsaved changes just as Escape does. If the dialog is still visible afterwards, the close is
    // ignored.
    connect(close, &QAction::triggered, this, &ReportDesigner::close);
}

// The cut, copy, paste and delete actions are shared by the menu, the tool bar and the canvas's
// context menu, so one connection each serves all three places.
void ReportDesigner::buildEditActions() {
    QMenu* menu = window_->menuBar()->addMenu(QStringLiteral("&Editar"));
    QToolBar* bar = toolBar(*window_, "editBar", QStringLiteral("Editar"));
    QUndoStack& stack = document_->undoStack();
    // The stack makes these two actions and keeps them current: they are enabled only while there
    // is something to undo or redo, and the command's text follows the given prefix.
    QAction* undo = stack.createUndoAction(this, QStringLiteral("Desfazer"));
    undo->setObjectName(QStringLiteral("actionUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = stack.createRedoAction(this, QStringLiteral("Refazer"));
    redo->setObjectName(QStringLiteral("actionRedo"));
    redo->setShortcut(QKeySequence::Redo);
    menu->addActions({undo, redo});
    // Undo and redo don't pass through addMenuAction(), so their names, shortcuts and place in the
    // dialog are set by hand.
    QDialog::addActions({undo, redo});
    menu->addSeparator();
    QAction* cut = addMenuAction(*menu, "actionCut", QStringLiteral("Recor&tar"), QKeySequence::Cut);
    QAction* copy = addMenuAction(*menu, "actionCopy", QStringLiteral("&Copiar"), QKeySequence::Copy);
    QAction* paste = addMenuAction(*menu, "actionPaste", QStringLiteral("C&olar"), QKeySequence::Paste);
    QAction* remove = addMenuAction(*menu, "actionDelete", QStringLiteral("&Excluir"), QKeySequence::Delete);
    menu->addSeparator();
    QAction* all = addMenuAction(*menu, "actionSelectAll", QStringLiteral("Selecionar &tudo"), QKeySequence::SelectAll);
    bar->addActions({undo, redo, cut, copy, paste, remove});
    // The canvas's right-click menu: what can be done to the selection.
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
    view_->addActions({cut, copy, paste, remove});
    connect(cut, &QAction::triggered, this, [this] { edits_->cut(); });
    connect(copy, &QAction::triggered, this, [this] { edits_->copy(); });
    connect(paste, &QAction::triggered, this, [this] { edits_->paste(); });
    connect(remove, &QAction::triggered, this, [this] { edits_->removeSelected(); });
    connect(all, &QAction::triggered, this, [this] { edits_->selectAll(); });
}

// The object tools are modes: checking one tells the scene what the next click puts down, and the
// scene reports when that is finished. The band entries act at once, through the undo stack or the
// settings dialog.
void ReportDesigner::buildInsertActions() {
    QMenu* menu = window_->menuBar()->addMenu(QStringLiteral("&Inserir"));
    QToolBar* bar = toolBar(*window_, "insertBar", QStringLiteral("Inserir"));
    auto* group = new QActionGroup(this);
    // At most one tool is checked, and clicking the checked one turns it off again; the plain
    // exclusive policy would not let the user leave insert mode that way.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const std::pair<NewObjectKind, std::pair<const char*, QString>> tools[] = {
        {NewObjectKind::Text, {"actionInsertText", QStringLiteral("&Texto")}},
        {NewObjectKind::Line, {"actionInsertLine", QStringLiteral("&Linha")}},
        {NewObjectKind::Frame, {"actionInsertFrame", QStringLiteral("&Moldura")}},
    };
    for (const auto& [kind, names] : tools) {
        QAction* action = addMenuAction(*menu, names.first, names.second);
        action->setCheckable(true);
        action->setToolTip(QStringLiteral("Clique numa banda para pôr o objeto"));
        group->addAction(action);
        bar->addAction(action);
        insertTools_.push_back(action);
        // An unchecked tool clears the scene's kind only if it is still its own. Going from Text
        // to Line therefore works in either signal order: if Line is set first, Text's "off" finds
        // Line and leaves it; if Text goes first, the kind is cleared and then set to Line. The
        // `kind = kind` copy is there because a structured binding can't be captured by name in
        // C++17.
        connect(action, &QAction::toggled, this, [this, kind = kind](bool on) {
            if (on)
                scene_->setInsertKind(kind);
            else if (scene_->insertKind() == kind)
                scene_->setInsertKind(std::nullopt);
        });
    }
    // Unchecking fires toggled(false) on the tool that was active, and the handler above then
    // clears the scene's kind if it is still set. Tools already unchecked emit nothing.
    connect(scene_.get(), &DesignScene::insertFinished, this, [this] {
        for (QAction* a : insertTools_)
            a->setChecked(false);
    });

    QMenu* bands = window_->menuBar()->addMenu(QStringLiteral("&Bandas"));
    QMenu* add = bands->addMenu(QStringLiteral("&Inserir banda"));
    QMenu* remove = bands->addMenu(QStringLiteral("&Remover banda"));
    QMenu* settings = bands->addMenu(QStringLiteral("&Propriedades da banda"));
    // Each kind gets three entries, one in each submenu. They have no shortcuts, so they needn't
    // be added to the dialog as addMenuAction() would do.
    for (BandKind kind : kBandKinds) {
        const QString suffix = bandActionSuffix(kind);
        QAction* a = add->addAction(bandKindTitle(kind));
        a->setObjectName(QStringLiteral("actionAddBand-") + suffix);
        // The band is put together when the entry is chosen, so its name is unique in the layout
        // as it is then. Only master data is given an alias: the first one of the sources, or
        // "Dados" when they have none, as there is no master data band yet to take it from.
        connect(a, &QAction::triggered, this, [this, kind] {
            Band band;
            band.kind = kind;
            band.name = document_->uniqueName(bandNameStem(kind));
            band.height = defaultBandHeight(kind);
            if (kind == BandKind::MasterData)
                band.dataAlias = defaultAlias();
            // push() takes ownership of the command and runs its redo() at once, so no separate
            // call inserts the band.
            document_->undoStack().push(new AddBandCommand(*document_, std::move(band)));
        });
        // The action starts out enabled; the constructor's updateBandActions() call gives it its
        // real state once the menus are built.
        absentBandActions_.emplace_back(kind, a);
        QAction* r = remove->addAction(bandKindTitle(kind));
        r->setObjectName(QStringLiteral("actionRemoveBand-") + suffix);
        // The band is looked up again when the entry is chosen, so no command is made for a band
        // that has gone.
        connect(r, &QAction::triggered, this, [this, kind] {
            if (document_->band(kind))
                document_->undoStack().push(new RemoveBandCommand(*document_, kind));
        });
        presentBandActions_.emplace_back(kind, r);
        QAction* s = settings->addAction(bandKindTitle(kind));
        connect(s, &QAction::triggered, this, [this, kind] { editBand(kind); });
        // The list holds two actions for each kind, removal and settings, which is why it is a
        // list of pairs and not a map keyed by kind.
        presentBandActions_.emplace_back(kind, s);
    }
}

// Each table row gives one action, shared by menu and tool bar. A new alignment needs only a row
// here, provided SelectionEdits::align() handles its value.
void ReportDesigner::buildArrangeActions() {
    QMenu* menu = window_->menuBar()->addMenu(QStringLiteral("A&linhar"));
    QToolBar* bar = toolBar(*window_, "alignBar", QStringLiteral("Alinhar"));
    const std::pair<AlignTo, std::pair<const char*, QString>> aligns[] = {
        {AlignTo::Lefts, {"actionAlignLefts", QStringLiteral("À &esquerda")}},
        {AlignTo::Rights, {"actionAlignRights", QStringLiteral("À &direita")}},
        {AlignTo::HorizontalCentres, {"actionAlignHorizontalCentres", QStringLiteral("&Centros na horizontal")}},
        {AlignTo::Tops, {"actionAlignTops", QStringLiteral("Ao &topo")}},
        {AlignTo::Bottoms, {"actionAlignBottoms", QStringLiteral("À &base")}},
        {AlignTo::VerticalCentres, {"actionAlignVerticalCentres", QStringLiteral("Centros na &vertical")}},
    };
    for (const auto& [to, names] : aligns) {
        QAction* action = addMenuAction(*menu, names.first, names.second);
        bar->addAction(action);
        // `to` is copied into the lambda, since the table is local and gone when the action fires.
        connect(action, &QAction::triggered, this, [this, to = to] { edits_->align(to); });
    }
}

// Runs after buildWindow(), whose docks and canvas it uses. The zoom can change from the menu, the
// box or the view itself, so the view holds the value and the box only displays it.
void ReportDesigner::buildViewActions() {
    QMenu* menu = window_->menuBar()->addMenu(QStringLiteral("E&xibir"));
    QAction* in = addMenuAction(*menu, "actionZoomIn", QStringLiteral("&Ampliar"), QKeySequence::ZoomIn);
    QAction* out = addMenuAction(*menu, "actionZoomOut", QStringLiteral("&Reduzir"), QKeySequence::ZoomOut);
    QAction* actual = addMenuAction(*menu, "actionZoomActual", QStringLiteral("Tamanho &real"),
                                QKeySequence(Qt::CTRL | Qt::Key_0));
    menu->addSeparator();
    QAction* grid = addMenuAction(*menu, "actionShowGrid", QStringLiteral("Mostrar &grade"));
    grid->setCheckable(true);
    // Both check marks are read from the scene before toggled is connected below, so setting them
    // here doesn't write back to the scene.
    grid->setChecked(scene_->gridVisible());
    QAction* snap = addMenuAction(*menu, "actionSnapToGrid", QStringLiteral("A&justar à grade"));
    snap->setCheckable(true);
    snap->setChecked(scene_->snapToGrid());
    menu->addSeparator();
    // Docks are found by type, so one added in buildWindow() gets its entry without a change here.
    // Qt keeps the check mark of each toggle action in step with the dock being shown or closed.
    for (QDockWidget* dock : window_->findChildren<QDockWidget*>())
        menu->addAction(dock->toggleViewAction());
    // The two steps are inverse: from 100% enlarging asks for 125%, and reducing from there asks
    // for 100% again.
    connect(in, &QAction::triggered, this, [this] { view_->setZoom(view_->zoom() * 1.25); });
    connect(out, &QAction::triggered, this, [this] { view_->setZoom(view_->zoom() / 1.25); });
    connect(actual, &QAction::triggered, this, [this] { view_->setZoom(1); });
    connect(grid, &QAction::toggled, this, [this](bool on) { scene_->setGridVisible(on); });
    connect(snap, &QAction::toggled, this, [this](bool on) { scene_->setSnapToGrid(on); });

    QToolBar* bar = toolBar(*window_, "viewBar", QStringLiteral("Zoom"));
    zoom_ = new QComboBox(bar);
    zoom_->setObjectName(QStringLiteral("zoom"));
    zoom_->setEditable(true);
    // A percentage typed by the user is applied but not added to the list of choices.
    zoom_->setInsertPolicy(QComboBox::NoInsert);
    for (int percent : {50, 75, 100, 125, 150, 200, 300})
        zoom_->addItem(QStringLiteral("%1%").arg(percent));
    // Set by hand because zoomChanged is connected only at the end and reports later changes.
    zoom_->setCurrentText(QStringLiteral("100%"));
    bar->addWidget(zoom_);
    connect(zoom_, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        const double percent = QString(text).remove(QLatin1Char('%')).trimmed().toDouble(&ok);
        if (ok && percent > 0)
            view_->setZoom(percent / 100);
        // The text is rewritten from the view's zoom whether or not the input was accepted, so
        // rejected input disappears. It is rounded to a whole percentage: a zoom of 0.875 shows as
        // 88%.
        zoom_->setEditText(QStringLiteral("%1%").arg(std::lround(view_->zoom() * 100)));
    });
    // Follows zoom changes made outside the box. setEditText() doesn't emit textActivated, so this
    // can't loop back into setZoom().
    connect(view_, &DesignView::zoomChanged, this,
            [this](double z) { zoom_->setEditText(QStringLiteral("%1%").arg(std::lround(z * 100))); });
}

} // namespace kestros::reports
