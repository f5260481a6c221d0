/*
 * Sends wheel events to controls with and without the focus and checks that only a focused one
 * follows them. WheelRule runs the same two tests on three kinds of control; each Control brings a
 * factory and a way to read the shown value, so the tests need not know the type. The last test
 * installs WheelNeedsFocus on a single list and watches its signals.
 */
#include "data/widgets/DatePicker.h"
#include "data/widgets/WheelNeedsFocus.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kestros {
namespace {

// One notch of the wheel over the middle of a control; true when the control
// took it.
bool wheel(QWidget& control, int notches) {
    const QPointF at(control.width() / 2.0, control.height() / 2.0);
    // Qt counts 120 for one notch, so -1 sends -120, a turn towards the user.
    QWheelEvent event(at, control.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers the event before it returns, so the accepted flag can be read right
    // after.
    QApplication::sendEvent(&control, &event);
    return event.isAccepted();
}

// A control that the wheel can change, with how to read what it shows.
struct Control {
    const char* name;
    std::function<QWidget*(QWidget&)> make;
    std::function<QString(QWidget&)> shown;
};

QWidget* comboBox(QWidget& parent) {
    auto* c = new QComboBox(&parent);
    c->addItems({QStringLiteral("BORVEX"), QStringLiteral("LITORAL"), QStringLiteral("NORTE")});
    // The middle of three entries, so a notch either way has somewhere to go.
    c->setCurrentIndex(1);
    return c;
}

QWidget* datePicker(QWidget& parent) {
    auto* d = new DatePicker(&parent);
    d->setDate(QDate(2024, 3, 5));
    return d;
}

QWidget* spinBox(QWidget& parent) {
    auto* s = new QSpinBox(&parent);
    // Inside the default range of 0 to 99, so the value can move both ways.
    s->setValue(5);
    return s;
}

class WheelRule : public ::testing::TestWithParam<Control> {
protected:
    void SetUp() override {
        auto* column = new QVBoxLayout(&window_);
        other_ = new QLineEdit(&window_);
        control_ = GetParam().make(window_);
        column->addWidget(other_);
        column->addWidget(control_);
        // Called once the control is in the window, because the window is all this call is given
        // to find it by.
        WheelNeedsFocus::installOnDropDowns(window_);
        window_.show();
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        other_->setFocus();
    }
    QString shown() { return GetParam().shown(*control_); }

    QWidget window_;
    QLineEdit* other_ = nullptr;
    QWidget* control_ = nullptr;
};

TEST_P(WheelRule, AnUnfocusedControlIgnoresTheWheelAndPassesItOn) {
    const QString before = shown();
    ASSERT_FALSE(control_->hasFocus());
    EXPECT_FALSE(wheel(*control_, -1)) << "left for the widget underneath";
    EXPECT_FALSE(wheel(*control_, 1));
    EXPECT_EQ(shown(), before);
    EXPECT_TRUE(other_->hasFocus());
    // The wheel does not hand it the focus on the way either.
    EXPECT_EQ(control_->focusPolicy(), Qt::StrongFocus);
}

TEST_P(WheelRule, AFocusedControlStillFollowsTheWheel) {
    const QString before = shown();
    control_->setFocus();
    ASSERT_TRUE(control_->hasFocus());
    EXPECT_TRUE(wheel(*control_, -1));
    // A notch down moves a list to its next entry but lowers a spin box, so the test asks only for
    // a different value.
    EXPECT_NE(shown(), before);
}

// Each reader can cast without a check because it is paired with the factory that makes that type.
INSTANTIATE_TEST_SUITE_P(
    Controls, WheelRule,
    ::testing::Values(Control{"DropDownList", comboBox, [](QWidget& w) { return static_cast<QComboBox&>(w).currentText(); }},
                      Control{"DatePicker", datePicker,
                              [](QWidget& w) { return static_cast<DatePicker&>(w).date().toString(Qt::ISODate); }},
                      Control{"SpinBox", spinBox, [](QWidget& w) { return static_cast<QSpinBox&>(w).text(); }}),
    [](const ::testing::TestParamInfo<Control>& p) { return std::string(p.param.name); });

TEST(WheelNeedsFocus, AnUnfocusedListRunsNoPickHandler) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* focused = new QLineEdit(&window);
    auto* list = new QComboBox(&window);
    list->addItems({QStringLiteral("TODOS"), QStringLiteral("0003 - ANA"), QStringLiteral("0005 - BIA")});
    layout->addWidget(focused);
    layout->addWidget(list);
    WheelNeedsFocus::install(*list);
    WheelNeedsFocus::install(*list); // once is enough; twice changes nothing
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    focused->setFocus();
    // activated reports a user's choice and currentIndexChanged a change of index from whatever
    // cause, so the test watches both.
    QSignalSpy picks(list, &QComboBox::activated);
    QSignalSpy changes(list, &QComboBox::currentIndexChanged);

    // The list starts at its first entry with two more below, so a notch down would move it if the
    // wheel got through.
    for (int i = 0; i < 3; ++i)
        wheel(*list, -1);
    EXPECT_EQ(picks.count(), 0);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(list->currentIndex(), 0);
    // The installed object is a child of the list, so counting such children shows that the second
    // install added none.
    EXPECT_EQ(list->findChildren<WheelNeedsFocus*>().size(), 1);
}

} // namespace
} // namespace kestros
