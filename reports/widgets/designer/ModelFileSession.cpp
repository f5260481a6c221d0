/*
 * Moves layouts between a design document and model files, putting questions and errors to the
 * user on the way. newLayout and open first pass through maySetAside, which may save, and each way
 * of saving ends in saveTo. A false result means the step was cancelled or failed, and the caller
 * stops there. Opening and saving take over a file name only once the file has been read or
 * written.
 */
#include "reports/widgets/designer/ModelFileSession.h"

#include "data/ui/UserMessages.h"
#include "reports/model/ReportChecks.h"
#include "reports/model/ReportErrors.h"
#include "reports/modelfile/ReportModelFile.h"
#include "reports/widgets/ModelFileDialog.h"
#include "reports/widgets/designer/DesignDocument.h"
#include "reports/widgets/designer/DesignerTexts.h"
#include "reports/widgets/designer/NewObjects.h"

#include <QFileInfo>

namespace kestros::reports {
namespace {

void tell(const std::string& text) {
    userMessages().showMessage(MessageKind::Error, designerTitle().toStdString(), text);
}

} // namespace

ModelFileSession::ModelFileSession(DesignDocument& document, QWidget& window, QString fileName, std::string newAlias)
    : document_(document), window_(window), fileName_(std::move(fileName)), newAlias_(std::move(newAlias)) {}

void ModelFileSession::setFileName(const QString& fileName) {
    fileName_ = fileName;
    emit fileNameChanged(fileName_);
}

QString ModelFileSession::chooseFile(bool forSaving) const {
    const QString chosen =
        chooseModelFile(&window_, forSaving ? ModelFileAction::Save : ModelFileAction::Open, fileName_);
    // Any answer but Yes gives the same empty name as a cancelled dialog, so saveAs needs only one
    // test.
    if (forSaving && !chosen.isEmpty() && QFileInfo::exists(chosen) &&
        userMessages().ask(designerTitle().toStdString(),
                           "O arquivo " + QFileInfo(chosen).fileName().toStdString() +
                               " já existe. Deseja substituí-lo?",
                           QuestionButtons::YesNo) != Answer::Yes)
        return QString();
    return chosen;
}

bool ModelFileSession::maySetAside() {
    if (!document_.isModified())
        return true;
    const Answer answer = userMessages().ask(designerTitle().toStdString(),
                                             "O modelo foi alterado. Deseja salvar as alterações?",
                                             QuestionButtons::YesNoCancel);
    // Yes lets the caller go on only if the save went through; a failed or cancelled one keeps the
    // changes in the document, as Cancel does.
    if (answer == Answer::Yes)
        return save();
    return answer == Answer::No;
}

bool ModelFileSession::newLayout() {
    if (!maySetAside())
        return false;
    document_.reset(blankReport(newAlias_));
    // With no name, the next save goes through saveAs.
    setFileName(QString());
    return true;
}

bool ModelFileSession::open() {
    if (!maySetAside())
        return false;
    const QString chosen = chooseFile(false);
    return !chosen.isEmpty() && openFile(chosen);
}

// Does not ask about unsaved changes; open does that beforehand, and any other caller has to do it
// too.
bool ModelFileSession::openFile(const QString& fileName) {
    try {
        // Read into a local first, so a file that fails to load leaves the document, its undo
        // stack and the file name as they were.
        Report layout = loadReportModel(fileName);
        document_.reset(std::move(layout));
    } catch (const ReportError& e) {
        tell(e.what());
        return false;
    }
    setFileName(fileName);
    return true;
}

// A known file is overwritten without a question; the one about replacing comes only by way of
// saveAs.
bool ModelFileSession::save() { return fileName_.isEmpty() ? saveAs() : saveTo(fileName_); }

bool ModelFileSession::saveAs() {
    const QString chosen = chooseFile(true);
    return !chosen.isEmpty() && saveTo(chosen);
}

bool ModelFileSession::saveTo(const QString& fileName) {
    try {
        // A layout that could not be read back is not written.
        checkReport(document_.report());
        saveReportModel(document_.report(), fileName);
    } catch (const ReportError& e) {
        tell(e.what());
        return false;
    }
    // Reached only after a successful write, so a failure leaves the document modified and result_
    // on the last save that worked. Undoing past this point makes the document modified again.
    document_.undoStack().setClean();
    result_.savedFile = QFileInfo(fileName).absoluteFilePath();
    result_.savedLayout = document_.report();
    // Comes last, so that listeners to fileNameChanged find the document clean and result_ filled
    // in.
    setFileName(fileName);
    return true;
}

} // namespace kestros::reports
