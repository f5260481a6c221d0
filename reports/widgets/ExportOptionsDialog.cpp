/*
 * Builds the form for one export from the options it is given, and turns the widgets back into
 * options. The constructor fills the widgets, with resolution and compression only for the formats
 * that use them; options() reads them over a copy of the starting ones, and accept() checks that
 * same result before it lets the dialog close. Page numbers in the widgets and in PageRange count
 * from 1, and a last page of 0 stands for the end of the report.
 */
#include "reports/widgets/ExportOptionsDialog.h"

#include "data/ui/UserMessages.h"
#include "reports/export/PageImage.h"
#include "reports/export/TiffExporter.h"
#include "reports/widgets/ExportFolder.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kestros::reports {

bool isImageFormat(ExportFormat format) {
    return format == ExportFormat::Tiff || format == ExportFormat::Jpeg || format == ExportFormat::Bmp;
}

// The exporter is kept by reference and must outlive the dialog; the starting options are moved
// in, so the body reads start_, not the emptied parameter.
ExportOptionsDialog::ExportOptionsDialog(const Exporter& exporter, ExportOptions start, std::size_t currentPage,
                                         std::size_t pageCount, QWidget* parent)
    : QDialog(parent), exporter_(exporter), currentPage_(currentPage), start_(std::move(start)) {
    setObjectName(QStringLiteral("ExportOptionsDialog"));
    setWindowTitle(QStringLiteral("Exportar: ") + exporter.title());

    file_ = new QLineEdit(start_.fileName, this);
    file_->setObjectName(QStringLiteral("EArquivo"));
    auto* browse = new QPushButton(QStringLiteral("Procurar..."), this);
    browse->setObjectName(QStringLiteral("BtProcurar"));
    connect(browse, &QPushButton::clicked, this, &ExportOptionsDialog::browse);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);

    // At least 1, so that a report with no pages yet still gives the spin boxes a valid range.
    const int last = static_cast<int>(std::max<std::size_t>(1, pageCount));
    all_ = new QRadioButton(QStringLiteral("Todas"), this);
    all_->setObjectName(QStringLiteral("RTodas"));
    current_ = new QRadioButton(QStringLiteral("Página atual"), this);
    current_->setObjectName(QStringLiteral("RAtual"));
    range_ = new QRadioButton(QStringLiteral("Páginas:"), this);
    range_->setObjectName(QStringLiteral("RIntervalo"));
    from_ = new QSpinBox(this);
    from_->setObjectName(QStringLiteral("EDe"));
    to_ = new QSpinBox(this);
    to_->setObjectName(QStringLiteral("EAte"));
    for (QSpinBox* s : {from_, to_})
        s->setRange(1, last);
    // Earlier settings may come from a longer report: pages 5 to 20 in one of 10 pages become 5 to
    // 10, and 3 to 0 becomes 3 to 10.
    from_->setValue(static_cast<int>(std::clamp<std::size_t>(start_.pages.first, 1, static_cast<std::size_t>(last))));
    to_->setValue(start_.pages.last == 0 ? last
                                         : static_cast<int>(std::min<std::size_t>(start_.pages.last,
                                                                                  static_cast<std::size_t>(last))));
    // A single page comes back as an interval, for instance 4 to 4, because the range does not
    // tell that it was the current page.
    const bool wholeReport = start_.pages.first <= 1 && start_.pages.last == 0;
    (wholeReport ? all_ : range_)->setChecked(true);
    for (QRadioButton* r : {all_, current_, range_})
        connect(r, &QRadioButton::toggled, this, &ExportOptionsDialog::pagesChosen);
    auto* pages = new QGroupBox(QStringLiteral("Páginas"), this);
    auto* pagesGrid = new QGridLayout(pages);
    pagesGrid->addWidget(all_, 0, 0, 1, 4);
    pagesGrid->addWidget(current_, 1, 0, 1, 4);
    pagesGrid->addWidget(range_, 2, 0);
    pagesGrid->addWidget(from_, 2, 1);
    auto* toLabel = new QLabel(QStringLiteral("até"), pages);
    toLabel->setBuddy(to_);
    pagesGrid->addWidget(toLabel, 2, 2);
    pagesGrid->addWidget(to_, 2, 3);
    // The first choice was made before the signals were connected, so the state of the spin boxes
    // is set by hand here.
    pagesChosen();

    auto* form = new QFormLayout;
    auto* fileLabel = new QLabel(QStringLiteral("&Arquivo:"), this);
    fileLabel->setBuddy(file_);
    form->addRow(fileLabel, fileRow);
    if (isImageFormat(exporter.format())) {
        dpi_ = new QSpinBox(this);
        dpi_->setObjectName(QStringLiteral("EResolucao"));
        dpi_->setRange(kMinImageDpi, kMaxImageDpi);
        dpi_->setSuffix(QStringLiteral(" dpi"));
        dpi_->setValue(std::clamp(start_.dotsPerInch, kMinImageDpi, kMaxImageDpi));
        form->addRow(QStringLiteral("Resolução:"), dpi_);
    }
    if (exporter.format() == ExportFormat::Tiff) {
        compression_ = new QComboBox(this);
        compression_->setObjectName(QStringLiteral("CCompressao"));
        for (const TiffCompression c : {TiffCompression::Automatic, TiffCompression::Group4, TiffCompression::Deflate,
                                        TiffCompression::Lzw})
            compression_->addItem(tiffCompressionName(c), static_cast<int>(c));
        // Looked up by the stored value, not by position, so the order of the list can change
        // freely.
        compression_->setCurrentIndex(compression_->findData(static_cast<int>(start_.tiffCompression)));
        form->addRow(QStringLiteral("Compressão:"), compression_);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Exportar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ExportOptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ExportOptionsDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(pages);
    layout->addWidget(buttons);
}

void ExportOptionsDialog::pagesChosen() {
    from_->setEnabled(range_->isChecked());
    to_->setEnabled(range_->isChecked());
}

void ExportOptionsDialog::browse() {
    // The start of each suffix is replaced, so tif and tiff become "*.tif *.tiff", the form a file
    // filter takes.
    const QString patterns = acceptedSuffixes(exporter_).replaceInStrings(QRegularExpression(QStringLiteral("^")),
                                                                          QStringLiteral("*.")).join(QLatin1Char(' '));
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar para"), file_->text(),
                                                        exporter_.title() + QStringLiteral(" (") + patterns +
                                                            QStringLiteral(")"));
    // A cancelled file dialog gives an empty name; what was typed stays.
    if (!chosen.isEmpty())
        file_->setText(QDir::toNativeSeparators(chosen));
}

// Starts from a copy of start_, so that settings without a widget here, such as the title, pass
// through unchanged.
ExportOptions ExportOptionsDialog::options() const {
    ExportOptions o = start_;
    QString name = QDir::fromNativeSeparators(file_->text().trimmed());
    // Only the part after the last dot is compared: for a TIFF, lista.TIFF is kept, while lista.v2
    // gets the suffix added after v2. An empty name stays empty for accept() to refuse.
    if (!name.isEmpty() && !acceptedSuffixes(exporter_).contains(QFileInfo(name).suffix(), Qt::CaseInsensitive))
        name += QLatin1Char('.') + exporter_.fileSuffix();
    o.fileName = name;
    // currentPage_ counts from 0: index 4 gives the range 5 to 5.
    if (all_->isChecked())
        o.pages = PageRange{};
    else if (current_->isChecked())
        o.pages = PageRange{currentPage_ + 1, currentPage_ + 1};
    else
        o.pages = PageRange{static_cast<std::size_t>(from_->value()), static_cast<std::size_t>(to_->value())};
    if (dpi_)
        o.dotsPerInch = dpi_->value();
    if (compression_)
        o.tiffCompression = static_cast<TiffCompression>(compression_->currentData().toInt());
    return o;
}

void ExportOptionsDialog::accept() {
    const ExportOptions o = options();
    QString problem;
    // The checks run in order and only the first problem is shown. A last page of 0 is an open
    // end, so it is not compared with the first; a name without a folder is tested against the
    // working directory.
    if (o.fileName.isEmpty())
        problem = QStringLiteral("Informe o nome do arquivo.");
    else if (o.pages.last != 0 && o.pages.first > o.pages.last)
        problem = QStringLiteral("A primeira página do intervalo vem depois da última.");
    else if (!QFileInfo(QFileInfo(o.fileName).absolutePath()).isDir())
        problem = QStringLiteral("A pasta de ") + o.fileName + QStringLiteral(" não existe.");
    // Returning without QDialog::accept keeps the dialog open with the entries as they are.
    if (!problem.isEmpty()) {
        userMessages().showMessage(MessageKind::Information, "Exportar", problem.toStdString());
        return;
    }
    QDialog::accept();
}

} // namespace kestros::reports
