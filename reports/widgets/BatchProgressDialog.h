#pragma once

#include <QDialog>

#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kestros::reports {

struct BatchOutcome;
struct BatchOutput;
struct PrepareContext;
struct StatementBatch;

// Runs a batch of statements on a worker thread behind a modal dialog: a bar
// of the payees done, the last one's name, and "Cancelar", which asks the
// batch to stop and waits for it (the statements in hand are dropped whole).
// The dialog closes itself when the batch has ended, however it ended;
// closing it by hand is the same as "Cancelar".
class BatchProgressDialog final : public QDialog {
    Q_OBJECT
public:
    BatchProgressDialog(const StatementBatch& batch, const BatchOutput& output, const PrepareContext& context,
                        QWidget* parent = nullptr);
    ~BatchProgressDialog() override;

    // Starts the batch and shows the dialog until it ends. Then either the
    // outcome is there or the error that stopped the whole batch.
    void run();
    const BatchOutcome* outcome() const;
    const std::string& error() const;

    void reject() override; // Esc, the close button and "Cancelar"

private:
    struct Run;
    class Feed;
    void showDone(std::size_t done, std::size_t total, const QString& last);
    void ended();

    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::unique_ptr<Run> run_;
};

} // namespace kestros::reports
