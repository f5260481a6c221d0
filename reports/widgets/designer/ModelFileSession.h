#pragma once

#include "reports/model/Report.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>

class QWidget;

namespace kestros::reports {

class DesignDocument;

// What the designer leaves behind when it closes: the model file last saved
// (empty when nothing was) and the layout as it was then saved.
struct DesignerResult {
    QString savedFile;
    std::optional<Report> savedLayout;
};

// The model file a designer edits: New, Open, Save, Save As, and the question
// before unsaved changes would be lost. Questions and errors go through the
// module's message interface; files are chosen in a file dialog over the
// designer's window. Nothing is written unless the user saves.
class ModelFileSession : public QObject {
    Q_OBJECT
public:
    // `fileName` is the file the layout came from, or empty for one not yet
    // saved; `newAlias` the data alias a new layout's master data prints.
    ModelFileSession(DesignDocument& document, QWidget& window, QString fileName, std::string newAlias);

    QString fileName() const { return fileName_; }
    const DesignerResult& result() const { return result_; }

    // Each returns false when the user cancelled or it failed (after saying why).
    bool newLayout();
    bool open();
    bool openFile(const QString& fileName);
    bool save();
    bool saveAs();
    bool saveTo(const QString& fileName);
    // True when the changes are saved or may go: asks Sim/Não/Cancelar.
    bool maySetAside();

signals:
    void fileNameChanged(const QString& fileName);

private:
    QString chooseFile(bool forSaving) const;
    void setFileName(const QString& fileName);

    DesignDocument& document_;
    QWidget& window_;
    QString fileName_;
    std::string newAlias_;
    DesignerResult result_;
};

} // namespace kestros::reports
