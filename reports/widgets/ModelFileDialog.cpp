#include "reports/widgets/ModelFileDialog.h"

#include "reports/modelfile/ReportModelFile.h"

#include <QFileDialog>

namespace kestros::reports {

QString modelFileTypes() { return QStringLiteral("Modelos de relatório (*.fr3);;Todos os arquivos (*.*)"); }

QString chooseModelFile(QWidget* parent, ModelFileAction action, const QString& current) {
    const bool saving = action == ModelFileAction::Save;
    QFileDialog dialog(parent, saving ? QStringLiteral("Salvar modelo") : QStringLiteral("Abrir modelo"));
    dialog.setObjectName(QStringLiteral("modelFileDialog"));
    dialog.setNameFilter(modelFileTypes());
    if (saving)
        dialog.setDefaultSuffix(QString::fromLatin1(kModelFileSuffix));
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Qt's own word on a missing file would be English; ours comes when the
    // file is read.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Replacing a file is asked by the caller, in our words and through our messages.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome do arquivo"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo"));
    dialog.setLabelText(QFileDialog::Accept, saving ? QStringLiteral("Salvar") : QStringLiteral("Abrir"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    if (!current.isEmpty())
        dialog.selectFile(current);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

} // namespace kestros::reports
