#pragma once

#include "reports/model/Report.h"
#include "reports/widgets/designer/ModelFileSession.h"

#include <QDialog>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QKeySequence;
class QMenu;

namespace kestros::reports {

class DataSources;
class DesignDocument;
class DesignScene;
class DesignView;
class FieldListPanel;
class PropertiesPanel;
class SelectionEdits;

// Shows a layout prepared over the data sources, modally over `parent`; the
// designer's "Visualizar" calls it with the layout as it stands.
using PreviewHandler = std::function<void(const Report& layout, const DataSources& sources, QWidget* parent)>;

struct DesignerOptions {
    QString fileName;       // the model file the layout was opened from, if any
    PreviewHandler preview; // without one, the designer offers no preview
};

// The report designer: the page with its bands and objects on a canvas, the
// selected object's properties, the fields of the data sources to drag onto
// bands, and the model file menu. It edits its own copy of the layout, so
// closing it without saving changes nothing outside it; every edit can be
// undone. The data sources are only read, and must outlive the designer.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    ReportDesigner(Report layout, const DataSources& sources, DesignerOptions options = {},
                   QWidget* parent = nullptr);
    ~ReportDesigner() override;

    const Report& layout() const;
    bool isModified() const;
    const DesignerResult& result() const { return files_->result(); }
    QString fileName() const { return files_->fileName(); }

    DesignDocument& document() { return *document_; }
    DesignScene& scene() { return *scene_; }
    DesignView& view() { return *view_; }
    ModelFileSession& files() { return *files_; }

    // Closing (the window's button, Escape, "Fechar") asks first when there
    // are unsaved changes, and stays open when the user cancels.
    void reject() override;

private:
    void buildWindow();
    void buildFileActions();
    void buildEditActions();
    void buildInsertActions();
    void buildArrangeActions();
    void buildViewActions();
    QAction* addMenuAction(QMenu& menu, const char* objectName, const QString& text, const QKeySequence& keys = {});
    void updateTitle();
    void updateBandActions();
    void editBand(BandKind kind);
    void editPage();
    void preview();
    std::string defaultAlias() const;

    const DataSources& sources_;
    DesignerOptions options_;
    // Each of these stands on the ones above it, and members go in reverse
    // order: the window's content (canvas, panels, menus) goes first, the
    // document last, and nothing is left pointing at what has gone.
    std::unique_ptr<DesignDocument> document_;
    std::unique_ptr<DesignScene> scene_;
    std::unique_ptr<SelectionEdits> edits_;
    std::unique_ptr<ModelFileSession> files_;
    std::unique_ptr<QMainWindow> window_; // the dialog's one child widget; owns the rest below
    DesignView* view_;
    PropertiesPanel* properties_;
    FieldListPanel* fields_;
    QComboBox* zoom_;
    // Enabled while the report lacks the band (inserting it), or has it
    // (removing it, its settings).
    std::vector<std::pair<BandKind, QAction*>> absentBandActions_;
    std::vector<std::pair<BandKind, QAction*>> presentBandActions_;
    std::vector<QAction*> insertTools_;
};

// Opens the designer on `layout` and returns when the user has closed it.
// The layout given is never changed: what the user keeps is what they saved.
DesignerResult designReport(const Report& layout, const DataSources& sources, QWidget* parent,
                            DesignerOptions options = {});

} // namespace kestros::reports
