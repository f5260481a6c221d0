/*
 * Edits a copy of the preview settings in a small form. The constructor fills the widgets from the
 * settings it is given, and settings() reads them back over the same starting copy. One table of
 * zoom choices serves both directions, so an index links a combo box entry to its mode and
 * percentage. The caller's own settings are not written here; it has to take the result once the
 * dialog is accepted.
 */
#include "reports/widgets/PreviewToolsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestros::reports {
namespace {

struct ZoomChoice {
    const char* caption;
    ZoomMode mode;
    double percent;
};

// The order here is the order in the combo box. The captions are UTF-8, hence fromUtf8 where they
// are added.
constexpr ZoomChoice kZooms[] = {
    {"50 %", ZoomMode::Percent, 50},
    {"75 %", ZoomMode::Percent, 75},
    {"100 %", ZoomMode::Percent, 100},
    {"150 %", ZoomMode::Percent, 150},
    {"Largura da página", ZoomMode::PageWidth, 100},
    {"Página inteira", ZoomMode::WholePage, 100},
};

} // namespace

PreviewToolsDialog::PreviewToolsDialog(const PreviewSettings& settings, QWidget* parent)
    : QDialog(parent), start_(settings) {
    setObjectName(QStringLiteral("PreviewToolsDialog"));
    setWindowTitle(QStringLiteral("Opções da visualização"));

    zoom_ = new QComboBox(this);
    zoom_->setObjectName(QStringLiteral("CZoomInicial"));
    for (std::size_t i = 0; i < std::size(kZooms); ++i) {
        zoom_->addItem(QString::fromUtf8(kZooms[i].caption), static_cast<int>(i));
        // The percentage is compared for ZoomMode::Percent alone: PageWidth stored with 75 still
        // selects "Largura da página".
        if (kZooms[i].mode == settings.zoomMode &&
            (settings.zoomMode != ZoomMode::Percent || kZooms[i].percent == settings.zoomPercent))
            zoom_->setCurrentIndex(static_cast<int>(i));
    }
    outline_ = new QCheckBox(QStringLiteral("Mostrar a lista de páginas ao abrir"), this);
    outline_->setObjectName(QStringLiteral("CListaPaginas"));
    outline_->setChecked(settings.outlineVisible);
    caseSensitive_ = new QCheckBox(QStringLiteral("Diferenciar maiúsculas de minúsculas na busca"), this);
    caseSensitive_->setObjectName(QStringLiteral("CMaiusculas"));
    caseSensitive_->setChecked(settings.findCaseSensitive);
    wholeWords_ = new QCheckBox(QStringLiteral("Buscar somente palavras inteiras"), this);
    wholeWords_->setObjectName(QStringLiteral("CPalavrasInteiras"));
    wholeWords_->setChecked(settings.findWholeWords);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Zoom ao abrir:"), zoom_);
    form->addRow(outline_);
    form->addRow(caseSensitive_);
    form->addRow(wholeWords_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

PreviewSettings PreviewToolsDialog::settings() const {
    // Starting from the whole original brings back the fields that have no widget here (modal,
    // maximised, lastExport) unchanged.
    PreviewSettings s = start_;
    // The item data is the index into kZooms set by the constructor, so choosing "Página inteira"
    // yields WholePage with 100.
    const ZoomChoice& z = kZooms[static_cast<std::size_t>(zoom_->currentData().toInt())];
    s.zoomMode = z.mode;
    s.zoomPercent = z.percent;
    s.outlineVisible = outline_->isChecked();
    s.findCaseSensitive = caseSensitive_->isChecked();
    s.findWholeWords = wholeWords_->isChecked();
    return s;
}

} // namespace kestros::reports
