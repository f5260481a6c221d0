#pragma once

#include "reports/batch/StatementBatchRun.h"

#include <QDialog>

#include <optional>
#include <stop_token>
#include <string>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kestros::reports {

// Runs a batch of statements on a worker thread behind a modal dialog: a bar
// of the payees done, the last one's name, and "Cancelar", which asks the
// batch to stop and waits for it (the statements in hand are dropped whole).
// The dialog closes itself when the batch has ended, however it ended;
// closing it by hand is the same as "Cancelar".
class BatchProgressDialog final : public QDialog {
    Q_OBJECT
public:
    BatchProgressDialog(const StatementBatchData& batch, BatchOutput output, PrepareContext context,
                        QWidget* parent = nullptr);
    ~BatchProgressDialog() override;

    // Starts the batch and shows the dialog until it ends. Then either the
    // outcome or the error that stopped the whole batch is there.
    void run();
    const std::optional<BatchOutcome>& outcome() const { return outcome_; }
    const std::string& error() const { return error_; }

    void reject() override; // Esc, the close button and "Cancelar"

private:
    class Feed;
    void showDone(std::size_t done, std::size_t total, const QString& last);
    void ended();

    const StatementBatchData& data_;
    const BatchOutput output_;
    const PrepareContext context_;
    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::stop_source stop_;
    std::optional<BatchOutcome> outcome_;
    std::string error_;
    bool running_ = false;
    std::jthread worker_;
};

} // namespace kestros::reports
