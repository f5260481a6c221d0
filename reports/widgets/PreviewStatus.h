#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kestros::reports {

// The preview's status line: where the user is ("Página 3 de 120"), a
// message, and while something runs a progress bar with its Cancel button.
class PreviewStatus final : public QWidget {
    Q_OBJECT
public:
    explicit PreviewStatus(QWidget* parent = nullptr);

    void setPosition(std::size_t current, std::size_t count, bool growing);
    void setMessage(const QString& message);
    // A running piece of work; total 0 when it cannot tell.
    void showProgress(const QString& what, std::size_t done, std::size_t total);
    void hideProgress();

signals:
    void cancelRequested();

private:
    QLabel* position_ = nullptr;
    QLabel* message_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace kestros::reports
