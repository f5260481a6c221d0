#include "reports/widgets/BatchProgressDialog.h"

#include "ledger/PayeeList.h"
#include "reports/batch/StatementBatchRun.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <optional>
#include <stop_token>
#include <thread>

namespace kestros::reports {

// The batch and the worker that runs it. The worker writes the outcome or
// the error before it ends; the dialog reads them after joining it.
struct BatchProgressDialog::Run {
    const StatementBatch& batch;
    const BatchOutput output;
    const PrepareContext context;
    std::stop_source stop;
    std::optional<BatchOutcome> outcome;
    std::string error;
    bool running = false;
    std::jthread worker;
};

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

BatchProgressDialog::BatchProgressDialog(const StatementBatch& batch, const BatchOutput& output,
                                         const PrepareContext& context, QWidget* parent)
    : QDialog(parent), run_(new Run{batch, output, context, {}, {}, {}, false, {}}) {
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
    run_->stop.request_stop();
    if (run_->worker.joinable())
        run_->worker.join();
}

const BatchOutcome* BatchProgressDialog::outcome() const { return run_->outcome ? &*run_->outcome : nullptr; }
const std::string& BatchProgressDialog::error() const { return run_->error; }

void BatchProgressDialog::run() {
    run_->running = true;
    run_->worker = std::jthread([this, run = run_.get()] {
        Feed feed(*this);
        try {
            run->outcome = runStatementBatch(run->batch, run->output, run->context, &feed, run->stop.get_token());
        } catch (const std::exception& e) {
            run->error = e.what();
        }
        QMetaObject::invokeMethod(this, [this] { ended(); }, Qt::QueuedConnection);
    });
    exec();
    // The dialog's loop also ends when the whole application is told to quit:
    // the batch then stops as if cancelled, rather than holding the quit up.
    run_->stop.request_stop();
    run_->worker.join();
}

void BatchProgressDialog::showDone(std::size_t done, std::size_t total, const QString& last) {
    bar_->setValue(static_cast<int>(done));
    if (!run_->stop.stop_requested())
        label_->setText(QStringLiteral("%1 de %2: %3").arg(done).arg(total).arg(last));
}

void BatchProgressDialog::reject() {
    if (!run_->running) {
        QDialog::reject();
        return;
    }
    // The dialog stays until the worker has let go of the statements in hand.
    run_->stop.request_stop();
    cancel_->setEnabled(false);
    label_->setText(QStringLiteral("Cancelando..."));
}

void BatchProgressDialog::ended() {
    run_->running = false;
    QDialog::accept();
}

} // namespace kestros::reports
