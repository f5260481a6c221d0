/*
 * Drives the posting window for the tests through the focus, keys and mouse clicks, so that the
 * handlers a user would set off run too. SetUp writes the snapshots and builds the rig, and open
 * then makes a window over the rig's databases, query, transaction and clock and waits until it is
 * active. The typing helpers send to whatever has the focus, so a control has to be focused first.
 * Problems in the helpers that return values or are nested are raised as exceptions.
 */
#include "PostingWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kestros::test {

std::vector<std::string> itemsOf(const QComboBox& combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo.count(); ++i)
        items.push_back(combo.itemText(i).toStdString());
    return items;
}

void PostingWindowTest::SetUp() {
    world.writeSnapshots();
    rig = std::make_unique<PostingRig>(world);
}

void PostingWindowTest::TearDown() {
    // The window holds plain pointers into the rig, so it goes first, while the rig still exists.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TFormLancamentos& PostingWindowTest::open() {
    PostingContext context;
    context.mainDb = &rig->mainDb;
    context.supportDb = &rig->supportDb;
    context.sharedQuery = &rig->query;
    context.sharedTransaction = &rig->transaction;
    context.centre = "BORVEX";
    context.reportError = [this](const std::exception& e) { reported.emplace_back(e.what()); };
    context.clock = &rig->clock;
    // A second call replaces the earlier window only after the new one was made; if the opening
    // throws, the earlier one stays.
    window = openPostingWindow(context, nullptr);
    window->show();
    window->activateWindow();
    // Key presses go to the application's focus widget, which needs an active window. An exception
    // is used because the ASSERT macros work only in functions returning void.
    if (!QTest::qWaitForWindowActive(window.get()))
        throw std::runtime_error("the posting window did not become active");
    return *window;
}

QString PostingWindowTest::focused() const {
    // The focus may sit in an inner part of a control that has no name or one given by Qt, so the
    // search climbs to the nearest named parent outside Qt's own.
    for (const QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return {};
}

void PostingWindowTest::focusOn(const char* name) {
    control<QWidget>(name).setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

void PostingWindowTest::type(const char* name, const QString& text) {
    focusOn(name);
    typeHere(text);
}

void PostingWindowTest::typeHere(const QString& text) {
    for (const QChar c : text) {
        // Fetched anew for each character, as a key may move the focus.
        QWidget* target = QApplication::focusWidget();
        if (c.unicode() < 0x80)
            QTest::keyClick(target, static_cast<char>(c.unicode()));
        else // a letter no key of the test keyboard has: its text alone, as an input method gives it
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void PostingWindowTest::key(Qt::Key k, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(QApplication::focusWidget(), k, modifiers);
}

// Goes through the open list because a click there counts as the user's choice and emits
// activated, which setting the index would not.
void PostingWindowTest::pick(const char* comboName, int index) {
    QComboBox& combo = control<QComboBox>(comboName);
    combo.showPopup();
    QAbstractItemView* view = combo.view();
    const QModelIndex item = combo.model()->index(index, 0);
    // An item outside the visible part has to be scrolled in first, or the click would miss it.
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    // The offscreen platform leaves the closed drop-down's window active; a
    // desktop gives the activation back to the window, as here.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        throw std::runtime_error("the posting window did not become active again");
}

void PostingWindowTest::pick(const char* comboName, const QString& item) {
    const int index = control<QComboBox>(comboName).findText(item);
    if (index < 0)
        throw std::runtime_error("no item " + item.toStdString());
    pick(comboName, index);
}

void PostingWindowTest::click(const char* buttonName) {
    QTest::mouseClick(&control<QPushButton>(buttonName), Qt::LeftButton);
    QCoreApplication::processEvents();
}

// The order matters: Return in the payee box writes the history, so the addition to it is typed
// afterwards, with End putting the cursor behind the text. The cost centre and the amount open
// with a text of their own and are emptied before typing.
void PostingWindowTest::fillValidEntry(const QString& document) {
    type("EFavorecido", QStringLiteral("7"));
    key(Qt::Key_Return); // finds ANA and moves on to the history, which names her
    key(Qt::Key_End);
    typeHere(QStringLiteral(" ref março"));
    control<QLineEdit>("CCentroCustos1").clear();
    type("CCentroCustos1", QStringLiteral("2.01.1 - Comissões"));
    pick("CMovimento", QStringLiteral("CAIXA GERAL"));
    control<QLineEdit>("EValor").clear();
    type("EValor", QStringLiteral("150,00"));
    type("EDocumento", document);
}

std::vector<std::string> PostingWindowTest::shownTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : messages.shown)
        texts.push_back(m.text);
    return texts;
}

} // namespace kestros::test
