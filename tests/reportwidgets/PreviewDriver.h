#pragma once

#include "StatementFixture.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

#include "reports/widgets/PreviewWindow.h"
#include "reports/widgets/ReportSession.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestros::test {

// Answers the next modal dialog of type D with `answer`, from the event loop
// of whoever opened it. The answer must close the dialog.
template <typename D> void whenDialogOpens(std::function<void(D&)> answer) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(*dialog);
        }
    });
    timer->start();
}

// Types text as key presses, letters beyond ASCII too.
void typeInto(QWidget& widget, const QString& text);

// Waits for a condition while the event loop runs; false after the limit.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

// A preview of the statement over fixture rows, shown on the offscreen
// screen and driven as a user would, by clicks and keys.
class PreviewTestBase : public ::testing::Test {
protected:
    explicit PreviewTestBase(int rows = 120);
    ~PreviewTestBase() override;

    // Opens the preview and waits until the report is prepared.
    void open(bool waitUntilPrepared = true);

    QAction& action(const char* name) const;
    QWidget& buttonOf(const char* actionName) const;
    void click(const char* actionName) const;
    template <typename W> W& control(const char* name) const {
        W* w = window_->findChild<W*>(QString::fromUtf8(name));
        if (!w)
            throw std::runtime_error(std::string("no control ") + name);
        return *w;
    }
    std::string labelText(const char* name) const { return control<QLabel>(name).text().toStdString(); }
    std::size_t page() const { return window_->currentPage(); }
    bool prepared() const { return window_->report() && window_->report()->finished(); }

    TempDir dir_;
    MessageRecorder messages_;
    std::unique_ptr<MemTable> table_;
    reports::ReportSession session_;
    std::vector<std::string> errors_; // what reached the error handler
    std::unique_ptr<reports::PreviewWindow> window_;
};

} // namespace kestros::test
