/*
 * Runs the wait window and the message boxes under a real QApplication and checks what a user
 * would see. The wait window tests look for the window among the top-level widgets, or build one
 * directly, and read its place, flags, label, frames and pixels. A message box blocks the call
 * that opens it, so those tests queue a zero timer first: the box's own event loop fires it, and
 * the lambda reads the box and closes it. What the lambda saw stays in locals that the test
 * compares once the call has returned.
 */
#include "data/widgets/QtUserMessages.h"
#include "data/widgets/QtWaitIndicator.h"
#include "data/widgets/WaitWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kestros {
namespace {

// Only a visible window counts, so one that is hidden but not yet destroyed reads as closed. The
// first test uses it both ways: non-null while the notice lives, nullptr once it is gone.
WaitWindow* openWaitWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* wait = qobject_cast<WaitWindow*>(w); wait && wait->isVisible())
            return wait;
    return nullptr;
}

// Counts paint events of a widget and its children.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returning false lets the event go on to the widget, so counting does not stop the painting.
    // A filter sees only the events of objects it is installed on, hence the separate installation
    // on every child.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST(WaitWindow, ShownWithItsPlaceColoursAndTextAndClosedWithTheNotice) {
    QtWaitIndicator indicator;
    std::unique_ptr<WaitNotice> notice = indicator.showWait("Aguarde...", "Conectando ao WebServer");
    WaitWindow* w = openWaitWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Aguarde..."));
    EXPECT_EQ(w->text(), QStringLiteral("Conectando ao WebServer"));
    EXPECT_EQ(w->size(), QSize(300, 40));
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    // On a screen 800 pixels high the top edge is at 700, and the window's height of 40 leaves 60
    // pixels below it.
    EXPECT_EQ(w->pos(), QPoint(10, screenHeight - 100));

    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowDoesNotAcceptFocus);
    // The focus flag above and this attribute go together: showing the window must not take
    // activation away from the window the user is working in.
    EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));

    auto* label = w->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(label->font().pointSize(), 11);
    EXPECT_TRUE(label->font().bold());
    EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);

    int raised = 0, sunken = 0;
    for (auto* frame : w->findChildren<QFrame*>()) {
        // QLabel derives from QFrame, so findChildren returns the text label as well. It is
        // skipped so that its own shadow cannot enter the two counts.
        if (qobject_cast<QLabel*>(frame))
            continue;
        raised += frame->frameShadow() == QFrame::Raised;
        sunken += frame->frameShadow() == QFrame::Sunken;
    }
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(sunken, 1);

    // Yellow where no text is drawn.
    const QImage image = w->grab().toImage();
    // Both points keep clear of the centred text: one in the top left corner, the other four
    // pixels from the right edge at mid height.
    EXPECT_EQ(image.pixelColor(4, 4), QColor(255, 255, 0));
    EXPECT_EQ(image.pixelColor(296, 20), QColor(255, 255, 0));

    // Destroying the notice is what closes the window. Events run before the check so that a close
    // that is queued, not immediate, has taken effect too.
    notice.reset();
    QApplication::processEvents();
    EXPECT_EQ(openWaitWindow(), nullptr);
}

// The request that follows blocks the thread, so the window must already be
// painted when showWait returns.
TEST(WaitWindow, IsPaintedBeforeShowWaitReturns) {
    PaintCounter counter;
    WaitWindow w(QStringLiteral("Aguarde..."), QStringLiteral("Conectando ao WebServer"));
    w.installEventFilter(&counter);
    for (QWidget* child : w.findChildren<QWidget*>())
        child->installEventFilter(&counter);
    // No events are processed between this call and the check, so a counted paint happened inside
    // showAndPaint. A paint that was merely queued would leave the count at 0.
    w.showAndPaint();
    EXPECT_GT(counter.paints, 0);
    EXPECT_TRUE(w.isVisible());
}

TEST(QtUserMessages, ShowsOneBoxWithTheKindsIconTitleAndText) {
    QtUserMessages messages;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    // Queued before showMessage because that call does not return until the box is closed, which
    // accept() does here.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        box->accept();
    });
    messages.showMessage(MessageKind::Error, "Error", "Não foi possível conectar.\rFalse");
    EXPECT_EQ(title, QStringLiteral("Error"));
    // The carriage return in the message must reach the box as a line feed.
    EXPECT_EQ(text, QString::fromUtf8("Não foi possível conectar.\nFalse"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, 1);
}


// Each way out of a question, pressed as a user would: a button clicked with
// the mouse, or Escape.
struct QuestionCase {
    const char* name;
    QuestionButtons buttons;
    const char* press; // a button's text, or nullptr for Escape
    Answer expected;
};
void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }

class QtUserMessagesQuestion : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(QtUserMessagesQuestion, GivesTheAnswerOfWhatWasPressed) {
    const QuestionCase& c = GetParam();
    QtUserMessages messages;
    QStringList shownButtons;
    QString text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        // The labels are collected before anything is pressed, because the press closes the box.
        for (QAbstractButton* b : box->buttons())
            shownButtons << b->text();
        // Escape goes to the box itself and counts as Cancel where that button exists, otherwise
        // as No, as the two Escape cases expect.
        if (!c.press) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QString::fromUtf8(c.press))
                QTest::mouseClick(b, Qt::LeftButton);
    });
    const Answer answer = messages.ask("Designer", "Salvar as alterações?\rModelo1", c.buttons);
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(text, QStringLiteral("Salvar as alterações?\nModelo1"));
    // QMessageBox orders its buttons by the platform's convention, so both lists are sorted and
    // only the set of labels is compared.
    shownButtons.sort();
    QStringList wanted{QStringLiteral("Não"), QStringLiteral("Sim")};
    if (c.buttons == QuestionButtons::YesNoCancel)
        wanted << QStringLiteral("Cancelar");
    wanted.sort();
    EXPECT_EQ(shownButtons, wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, QtUserMessagesQuestion,
    ::testing::Values(QuestionCase{"YesOfThree", QuestionButtons::YesNoCancel, "Sim", Answer::Yes},
                      QuestionCase{"NoOfThree", QuestionButtons::YesNoCancel, "Não", Answer::No},
                      QuestionCase{"CancelOfThree", QuestionButtons::YesNoCancel, "Cancelar", Answer::Cancel},
                      QuestionCase{"EscapeOfThree", QuestionButtons::YesNoCancel, nullptr, Answer::Cancel},
                      QuestionCase{"YesOfTwo", QuestionButtons::YesNo, "Sim", Answer::Yes},
                      QuestionCase{"NoOfTwo", QuestionButtons::YesNo, "Não", Answer::No},
                      QuestionCase{"EscapeOfTwo", QuestionButtons::YesNo, nullptr, Answer::No}),
    [](const ::testing::TestParamInfo<QuestionCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace kestros

int main(int argc, char** argv) {
    // Test discovery runs this binary too, outside CTest's environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The constructor picks the platform plugin from QT_QPA_PLATFORM, so the variable has to be
    // set by now. It also removes Qt's own options from argv before GoogleTest parses the rest.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
