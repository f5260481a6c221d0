/*
 * Builds the dialog from the starting choices and reads its widgets back into a new set of them.
 * The format boxes come from makeExporters(), each kept beside its format, so choices() returns
 * the formats in the exporters' order whatever order they started in. accept() tests the same
 * choices() the caller reads afterwards, so what passes the test is what the batch gets.
 */
#include "reports/widgets/StatementBatchDialog.h"

#include "data/ui/UserMessages.h"
#include "reports/widgets/DocumentsFolder.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <thread>

namespace kestros::reports {
namespace {

// The upper end of the spin box; a larger number in the starting choices is cut to it.
constexpr int kMostJobs = 256;

// hardware_concurrency() may return 0 when the count is unknown; the result is then 1, which the
// spin box can hold.
int cores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

} // namespace

StatementBatchDialog::StatementBatchDialog(const StatementBatchChoices& start, const QString& scope, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("StatementBatchDialog"));
    setWindowTitle(QStringLiteral("Extratos de todos os favorecidos"));

    auto* scopeLabel = new QLabel(scope, this);
    scopeLabel->setObjectName(QStringLiteral("LEscopo"));

    // An empty starting folder becomes "Extratos" under the documents folder. It is only text
    // here: the dialog creates nothing on disk.
    folder_ = new QLineEdit(start.folder.isEmpty() ? QDir(documentsFolder()).filePath(QStringLiteral("Extratos"))
                                                   : start.folder,
                            this);
    folder_->setObjectName(QStringLiteral("EPasta"));
    auto* browse = new QPushButton(QStringLiteral("Escolher..."), this);
    browse->setObjectName(QStringLiteral("BtEscolherPasta"));
    connect(browse, &QPushButton::clicked, this, &StatementBatchDialog::browse);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(browse);

    auto* formatBox = new QGroupBox(QStringLiteral("Formatos"), this);
    auto* formatGrid = new QGridLayout(formatBox);
    int at = 0;
    // The exporters live only as long as this loop, so formats_ keeps the format's value and the
    // box, not the exporter.
    for (const auto& exporter : makeExporters()) {
        auto* box = new QCheckBox(exporter->title(), formatBox);
        box->setObjectName(QStringLiteral("CFormato_") + exporter->fileSuffix());
        box->setChecked(std::find(start.formats.begin(), start.formats.end(), exporter->format()) != start.formats.end());
        // Two columns filled row by row: the third box (at = 2) lands in row 1, column 0.
        formatGrid->addWidget(box, at / 2, at % 2);
        formats_.emplace_back(exporter->format(), box);
        ++at;
    }

    includeEmpty_ = new QCheckBox(QStringLiteral("Incluir favorecidos sem lançamentos no período"), this);
    includeEmpty_->setObjectName(QStringLiteral("CIncluirVazios"));
    includeEmpty_->setChecked(start.includeEmpty);
    replace_ = new QCheckBox(QStringLiteral("Substituir arquivos que já existem na pasta"), this);
    replace_->setObjectName(QStringLiteral("CSubstituir"));
    replace_->setChecked(start.replaceExisting);
    jobs_ = new QSpinBox(this);
    jobs_->setObjectName(QStringLiteral("EAoMesmoTempo"));
    jobs_->setRange(1, kMostJobs);
    // The range is set first because a new spin box stops at 99, which would cut a start of 128.
    // Zero takes the core count, and 1000 becomes 256 before the cast to int.
    jobs_->setValue(start.jobs == 0 ? cores() : static_cast<int>(std::min<unsigned>(start.jobs, kMostJobs)));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Pasta:"), folderRow);
    form->addRow(QStringLiteral("Extratos ao mesmo tempo:"), jobs_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Gravar"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BtGravar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BtCancelar"));
    // Connected to this class's accept(), so "Gravar" closes the dialog only once the checks there
    // pass.
    connect(buttons, &QDialogButtonBox::accepted, this, &StatementBatchDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &StatementBatchDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scopeLabel);
    layout->addLayout(form);
    layout->addWidget(formatBox);
    layout->addWidget(includeEmpty_);
    layout->addWidget(replace_);
    layout->addWidget(buttons);
}

StatementBatchChoices StatementBatchDialog::choices() const {
    StatementBatchChoices c;
    // Trimmed, so that a folder of nothing but blanks counts as empty and accept() refuses it.
    c.folder = folder_->text().trimmed();
    // A new StatementBatchChoices already holds Pdf. Without clearing, Pdf would be there twice
    // when ticked and once when not.
    c.formats.clear();
    for (const auto& [format, box] : formats_)
        if (box->isChecked())
            c.formats.push_back(format);
    c.includeEmpty = includeEmpty_->isChecked();
    c.replaceExisting = replace_->isChecked();
    // The spin box starts at 1, so the 0 for "one per core" never comes back: the next batch
    // starts from the number shown.
    c.jobs = static_cast<unsigned>(jobs_->value());
    return c;
}

// Each refusal returns before QDialog::accept(), so the dialog stays open with the focus on what
// is lacking.
void StatementBatchDialog::accept() {
    const StatementBatchChoices c = choices();
    if (c.folder.isEmpty()) {
        userMessages().showMessage(MessageKind::Information, "Extratos", "Escolha a pasta dos arquivos.");
        folder_->setFocus();
        return;
    }
    if (c.formats.empty()) {
        userMessages().showMessage(MessageKind::Information, "Extratos", "Escolha ao menos um formato.");
        // front() relies on makeExporters() having given at least one format.
        formats_.front().second->setFocus();
        return;
    }
    QDialog::accept();
}

void StatementBatchDialog::browse() {
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Pasta dos extratos"), folder_->text());
    // Cancelling the folder chooser gives an empty string; the folder already typed then stays.
    if (!chosen.isEmpty())
        folder_->setText(QDir::toNativeSeparators(chosen));
}

} // namespace kestros::reports
