#pragma once

#include "reports/export/Exporter.h"

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace kestros::reports {

// What the user chooses for a batch of statements from the window; kept by
// the window so the next batch starts from the same choices.
struct StatementBatchChoices {
    QString folder;                                     // empty: a folder under the user's documents
    std::vector<ExportFormat> formats{ExportFormat::Pdf};
    bool includeEmpty = false;
    bool replaceExisting = false;
    unsigned jobs = 0;                                  // 0: one per core
};

// Asks for the folder and the formats of "Extratos de todos os favorecidos":
// the folder (typed or chosen), one box per export format, whether payees
// without entries get a statement, whether files already there are
// replaced, and how many statements are written at once. "Gravar" checks
// that a folder and a format are chosen.
class StatementBatchDialog final : public QDialog {
    Q_OBJECT
public:
    StatementBatchDialog(const StatementBatchChoices& start, const QString& scope, QWidget* parent = nullptr);

    StatementBatchChoices choices() const;

    void accept() override;

private:
    void browse();

    QLineEdit* folder_ = nullptr;
    std::vector<std::pair<ExportFormat, QCheckBox*>> formats_;
    QCheckBox* includeEmpty_ = nullptr;
    QCheckBox* replace_ = nullptr;
    QSpinBox* jobs_ = nullptr;
};

} // namespace kestros::reports
