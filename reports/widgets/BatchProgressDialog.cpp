#include "reports/widgets/BatchProgressDialog.h"

#include "ledger/PayeeList.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace kestros::reports {

// The batch's news, handed from the worker to the dialog's thread.
class BatchProgressDialog::Feed final : public BatchProgress {
public:
    explicit Feed(BatchProgressDialog& dialog) : dialog_(dialog) {}
    void payeeDone(const PayeeOutcome& outcome, std::size_t done, std::size_t total) override {
        const QString last = QString::fromStdString(payeeEntry(std::to_string(outcome.payee.code), outcome.payee.name));
        QMetaObject::invokeMethod(&dialog_, [d = &dialog_, done, total, last] { d->showDone(done, total, last); },
                                  Qt::QueuedConnection);
    }

private:
    BatchProgressDialog& dialog_;
};

BatchProgressDialog::BatchProgressDialog(const StatementBatchData& batch, BatchOutput output, PrepareContext context,
                                         QWidget* parent)
    : QDialog(parent), data_(batch), output_(std::move(output)), context_(std::move(context)) {
    setObjectName(QStringLiteral("BatchProgressDialog"));
    setWindowTitle(QStringLiteral("Gravando extratos"));
    setModal(true);
    label_ = new QLabel(QStringLiteral("Preparando %1 extrato(s)...").arg(batch.payees.size()), this);
    label_->setObjectName(QStringLiteral("LProgresso"));
    label_->setMinimumWidth(360);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("PBExtratos"));
    bar_->setRange(0, static_cast<int>(batch.payees.size()));
    bar_->setValue(0);
    bar_->setFormat(QStringLiteral("%v de %m"));
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel_->setObjectName(QStringLiteral("BtCancelar"));
    connect(cancel_, &QPushButton::clicked, this, &BatchProgressDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
}

BatchProgressDialog::~BatchProgressDialog() {
    stop_.request_stop();
    if (worker_.joinable())
        worker_.join();
}

void BatchProgressDialog::run() {
    running_ = true;
    worker_ = std::jthread([this] {
        Feed feed(*this);
        try {
            outcome_ = runStatementBatch(data_, output_, context_, &feed, stop_.get_token());
        } catch (const std::exception& e) {
            error_ = e.what();
        }
        QMetaObject::invokeMethod(this, [this] { ended(); }, Qt::QueuedConnection);
    });
    exec();
    worker_.join();
}

void BatchProgressDialog::showDone(std::size_t done, std::size_t total, const QString& last) {
    bar_->setValue(static_cast<int>(done));
    if (!stop_.stop_requested())
        label_->setText(QStringLiteral("%1 de %2: %3").arg(done).arg(total).arg(last));
}

void BatchProgressDialog::reject() {
    if (!running_) {
        QDialog::reject();
        return;
    }
    // The dialog stays until the worker has let go of the statements in hand.
    stop_.request_stop();
    cancel_->setEnabled(false);
    label_->setText(QStringLiteral("Cancelando..."));
}

void BatchProgressDialog::ended() {
    running_ = false;
    QDialog::accept();
}

} // namespace kestros::reports
