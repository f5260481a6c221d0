/*
 * Sets up a report session over fixture rows and drives a preview window on it with real mouse and
 * key events. The constructor gives the session its layout, table, export filters and an error
 * handler that collects messages; open() then builds the window, and click() looks up a toolbar
 * button by its action's name. A name that is not found throws with that name in the message.
 * Waiting keeps the event loop running, so the window can go on working meanwhile.
 */
#include "PreviewDriver.h"

#include <QAction>
#include <QElapsedTimer>

namespace kestros::test {

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // The condition is asked before the clock, so one that already holds succeeds at once, even
    // with a limit of 0.
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(2);
    }
    return true;
}

void typeInto(QWidget& widget, const QString& text) {
    for (const QChar c : text) {
        // keyClick takes a single char, so a letter beyond ASCII is sent as the event's text, with
        // no key of its own.
        if (c.unicode() < 0x80)
            QTest::keyClick(&widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, &widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

PreviewTestBase::PreviewTestBase(int rows) : table_(statementRows(rows)) {
    reports::Report layout = reports::statementLayout();
    reports::setStatementTexts(layout, fixtureTexts());
    session_.layout() = layout;
    session_.bindTable(std::string(reports::kStatementAlias), *table_);
    reports::setUpExportFilters(session_);
    session_.setErrorHandler([this](const std::exception& e) { errors_.push_back(e.what()); });
}

// The window goes first, while the session and the table behind it are still alive.
PreviewTestBase::~PreviewTestBase() { window_.reset(); }

void PreviewTestBase::open(bool waitUntilPrepared) {
    window_ = std::make_unique<reports::PreviewWindow>(session_);
    window_->resize(1000, 800);
    window_->startPreparing();
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    if (waitUntilPrepared) {
        EXPECT_TRUE(waitFor([this] { return prepared(); }));
    }
    QCoreApplication::processEvents();
}

QAction& PreviewTestBase::action(const char* name) const {
    auto* a = window_->findChild<QAction*>(QString::fromUtf8(name));
    if (!a)
        throw std::runtime_error(std::string("no action ") + name);
    return *a;
}

QWidget& PreviewTestBase::buttonOf(const char* actionName) const {
    QAction& a = action(actionName);
    for (QToolBar* bar : window_->findChildren<QToolBar*>())
        if (QWidget* w = bar->widgetForAction(&a))
            return *w;
    throw std::runtime_error(std::string("no button for ") + actionName);
}

void PreviewTestBase::click(const char* actionName) const { QTest::mouseClick(&buttonOf(actionName), Qt::LeftButton); }

} // namespace kestros::test
