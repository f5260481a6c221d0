/*
 * Checks three small dialog helpers, each in its own test: a validator that turns text into
 * capitals, a label that reports clicks, and a wait cursor tied to a scope.
 */
#include "data/widgets/BusyCursor.h"
#include "data/widgets/ClickableLabel.h"
#include "data/widgets/UpperCaseValidator.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace kestros {
namespace {

TEST(UpperCaseValidator, WhatIsTypedOrPastedBecomesCapitals) {
    QLineEdit edit;
    // A line edit does not take ownership of its validator, so the parent given here is what
    // deletes it.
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
    // The label is 120 pixels wide, so x = 300 lies well outside it.
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(300, 5)); // let go outside: no click
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
}

TEST(BusyCursor, ShowsForItsScopeAndGoesAlsoOnAnError) {
    // A cursor left over from elsewhere would spoil the last check, so the test stops here if
    // there is one.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        BusyCursor busy;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The throw unwinds the block, so the cursor has to be restored by the destructor of busy.
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace kestros
