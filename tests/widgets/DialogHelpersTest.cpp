#include "data/widgets/BusyCursor.h"
#include "data/widgets/ClickableLabel.h"
#include "data/widgets/UpperCaseValidator.h"
#include "data/widgets/WheelNeedsFocus.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <stdexcept>

namespace kestros {
namespace {

// Turns the wheel once over a control, a notch down; returns whether the
// control took it.
bool turnWheel(QWidget& control) {
    const QPointF at(control.width() / 2.0, control.height() / 2.0);
    QWheelEvent wheel(at, control.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&control, &wheel);
    return wheel.isAccepted();
}

class DropDowns : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        for (QComboBox* c : {ruled, plain, other}) {
            c->addItems({QStringLiteral("BORVEX"), QStringLiteral("CENTRO"), QStringLiteral("NORTE")});
            layout->addWidget(c);
        }
        WheelNeedsFocus::install(*ruled);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    QComboBox* ruled = new QComboBox(&window);
    QComboBox* plain = new QComboBox(&window);
    QComboBox* other = new QComboBox(&window);
};

TEST_F(DropDowns, TheWheelChangesOnlyTheListThatHasTheFocus) {
    other->setFocus();
    int activated = 0;
    QObject::connect(ruled, &QComboBox::activated, [&] { ++activated; });
    EXPECT_FALSE(turnWheel(*ruled));
    EXPECT_EQ(ruled->currentIndex(), 0);
    EXPECT_EQ(activated, 0);
    EXPECT_TRUE(other->hasFocus()); // the wheel gave it no focus either

    turnWheel(*plain); // what the rule prevents
    EXPECT_EQ(plain->currentIndex(), 1);

    QTest::mouseClick(ruled, Qt::LeftButton); // opens the list and focuses it
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(ruled->hasFocus());
    EXPECT_TRUE(turnWheel(*ruled));
    EXPECT_EQ(ruled->currentIndex(), 1);
    EXPECT_EQ(activated, 1);
}

TEST_F(DropDowns, AWindowPutsTheRuleOnEveryListItHolds) {
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* inner = new QWidget(&dialog);
    auto* first = new QComboBox(&dialog);
    auto* nested = new QComboBox(inner);
    for (QComboBox* c : {first, nested})
        c->addItems({QStringLiteral("A"), QStringLiteral("B")});
    auto* edit = new QLineEdit(&dialog);
    layout->addWidget(first);
    layout->addWidget(inner);
    layout->addWidget(edit);
    WheelNeedsFocus::installOnDropDowns(dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    edit->setFocus();
    for (QComboBox* c : {first, nested}) {
        turnWheel(*c);
        EXPECT_EQ(c->currentIndex(), 0);
        EXPECT_EQ(c->focusPolicy(), Qt::StrongFocus);
    }
}

TEST(UpperCaseValidator, WhatIsTypedOrPastedBecomesCapitals) {
    QLineEdit edit;
    edit.setValidator(new UpperCaseValidator(&edit));
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, QStringLiteral("jose"));
    EXPECT_EQ(edit.text(), QStringLiteral("JOSE"));
    edit.insert(QStringLiteral(" joão")); // as a paste arrives
    EXPECT_EQ(edit.text(), QStringLiteral("JOSE JOÃO"));
}

TEST(ClickableLabel, ALeftClickInsideItIsAClick) {
    ClickableLabel label(QStringLiteral("Saldo Geral:"));
    label.resize(120, 20);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    int clicks = 0;
    QObject::connect(&label, &ClickableLabel::clicked, [&] { ++clicks; });
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&label, Qt::RightButton);
    EXPECT_EQ(clicks, 1);
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(300, 5)); // let go outside: no click
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
}

TEST(BusyCursor, ShowsForItsScopeAndGoesAlsoOnAnError) {
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        BusyCursor busy;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace kestros
