/*
 * Builds and fills a one-row status line with position, message, progress bar and cancel button.
 * It keeps no state beyond its widgets, so callers push each change in. The bar and the button are
 * shown and hidden together, starting hidden, and a click is only passed on as a signal.
 */
#include "reports/widgets/PreviewStatus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace kestros::reports {

PreviewStatus::PreviewStatus(QWidget* parent) : QWidget(parent) {
    position_ = new QLabel(this);
    position_->setObjectName(QStringLiteral("LPagina"));
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("LSituacao"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("BarraProgresso"));
    progress_->setMaximumWidth(240);
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setObjectName(QStringLiteral("BtCancelar"));
    connect(cancel_, &QPushButton::clicked, this, &PreviewStatus::cancelRequested);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(position_);
    row->addSpacing(16);
    row->addWidget(message_, 1);
    row->addWidget(progress_);
    row->addWidget(cancel_);
    hideProgress();
}

// `current` is 0-based: 2 of 120 while growing reads "Página 3 de 120...". With a count of 0 it is
// ignored.
void PreviewStatus::setPosition(std::size_t current, std::size_t count, bool growing) {
    if (count == 0) {
        position_->setText(growing ? QStringLiteral("Preparando...") : QStringLiteral("Nenhuma página"));
        return;
    }
    position_->setText(QStringLiteral("Página %1 de %2%3").arg(current + 1).arg(count).arg(growing ? QStringLiteral("...") : QString()));
}

void PreviewStatus::setMessage(const QString& message) { message_->setText(message); }

void PreviewStatus::showProgress(const QString& what, std::size_t done, std::size_t total) {
    message_->setText(what);
    // A range of 0 to 0 makes Qt draw a busy bar; otherwise the bar counts in thousandths.
    progress_->setRange(0, total == 0 ? 0 : 1000);
    // 3 of 120 gives 3000 / 120 = 25; 130 of 120 would give 1083 and is held at 1000.
    progress_->setValue(total == 0 ? 0 : static_cast<int>(std::min<std::size_t>(done * 1000 / total, 1000)));
    progress_->show();
    cancel_->show();
}

void PreviewStatus::hideProgress() {
    progress_->hide();
    cancel_->hide();
}

} // namespace kestros::reports
