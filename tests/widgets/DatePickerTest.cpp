/*
 * Drives a DatePicker with simulated clicks and keys inside a small window and checks the date,
 * the text, the focus and the signals that follow. Form puts the picker between two line edits, so
 * the focus has somewhere to come from and somewhere to go. Every form starts at 5 March 2024,
 * which makes a part that was not typed easy to tell in the result. The table for TypedDate covers
 * key sequences; the single tests cover focus, display while typing, arrow keys and locale.
 */
#include "data/widgets/DatePicker.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kestros {
namespace {

// A picker between two other controls, as it sits in a window.
struct Form {
    // Owns the layout and the three controls through Qt's parent links, so the plain pointers
    // below are valid as long as the Form is.
    QWidget window;
    QLineEdit* before = nullptr;
    DatePicker* picker = nullptr;
    QLineEdit* after = nullptr;

    explicit Form(QDate shown) {
        auto* row = new QHBoxLayout(&window);
        before = new QLineEdit(&window);
        picker = new DatePicker(&window);
        picker->setCalendarPopup(true);
        after = new QLineEdit(&window);
        row->addWidget(before);
        row->addWidget(picker);
        row->addWidget(after);
        picker->setDate(shown);
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowExposed(&window);
        // The focus starts outside the picker, so a test's first click or Tab is what brings it
        // in.
        before->setFocus();
    }

    // The editor inside the picker, where the tests read the shown text and place the cursor.
    QLineEdit* text() const { return picker->findChild<QLineEdit*>(); }

    // One click into the date's text, at the part `part` (0 day, 1 month, 2
    // year for dd/MM/yyyy).
    void clickAt(int part) {
        // Each of the first two parts takes two digits and a separator. In 05/03/2024 part 1 gives
        // position 3 * 1 + 1 = 4, between the month's digits, and part 2 gives 7, just after the
        // year's first digit.
        QLineEdit* edit = text();
        // Between the part's first two digits.
        edit->setCursorPosition(3 * part + 1);
        // The cursor is placed only to learn where it is drawn; the click then lands on that spot
        // as a user's would.
        const int x = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
    }
};

QDate day(int y, int m, int d) { return QDate(y, m, d); }

struct TypingCase {
    const char* name;
    const char* keys;    // typed as they are; '\t' is Tab, '\b' Backspace, '\x1b' Escape
    QDate expected;
    // Cases that expect no change or two changes say so; the others rely on this default.
    int changes = 1; // dateChanged signals
};

class TypedDate : public ::testing::TestWithParam<TypingCase> {};

// Typing after one click: the digits run over day, month and year.
TEST_P(TypedDate, AfterOneClickTheTypedDateIsSet) {
    const TypingCase& c = GetParam();
    Form form(day(2024, 3, 5));
    // Attached after the form has set its first date, so that one is not counted.
    QSignalSpy changes(form.picker, &QDateEdit::dateChanged);
    // The click lands on the month, yet the typing has to start at the day: the keys 28 and Tab
    // must give 28 March.
    form.clickAt(1);
    ASSERT_TRUE(form.picker->hasFocus());
    for (const char* k = c.keys; *k; ++k) {
        switch (*k) {
        case '\t':
            QTest::keyClick(form.picker, Qt::Key_Tab);
            break;
        case '\b':
            QTest::keyClick(form.picker, Qt::Key_Backspace);
            break;
        case '\x1b':
            QTest::keyClick(form.picker, Qt::Key_Escape);
            break;
        default:
            QTest::keyClicks(form.picker, QString(QLatin1Char(*k)));
        }
    }
    form.after->setFocus(); // whatever is still being typed stands when the focus goes
    EXPECT_EQ(form.picker->date(), c.expected) << c.keys;
    EXPECT_FALSE(form.picker->isTyping());
    // One change for each typed date, none when nothing changed.
    EXPECT_EQ(changes.count(), c.changes);
}

// In 019\b12/2026 the 9 begins the month and Backspace takes it away, so 12 becomes the month. In
// 01\b\b02032026 the two Backspaces clear the day, and typing starts over with 02. Sixteen digits
// are two whole dates, hence two signals; a refused date such as 31022026 leaves the old one and
// sends none.
INSTANTIATE_TEST_SUITE_P(
    Keys, TypedDate,
    ::testing::Values(TypingCase{"DigitsOnly", "01122026", day(2026, 12, 1)},
                      TypingCase{"WithSeparators", "15/12/2026", day(2026, 12, 15)},
                      TypingCase{"OneDigitParts", "1/2/2026", day(2026, 2, 1)},
                      TypingCase{"DashesAndDots", "7-8.2025", day(2025, 8, 7)},
                      TypingCase{"TwoDigitYearThenTab", "011226\t", day(2026, 12, 1)},
                      TypingCase{"NoYearKeepsTheShownYear", "0112\t", day(2024, 12, 1)},
                      TypingCase{"DayOnly", "28\t", day(2024, 3, 28)},
                      TypingCase{"BackspaceMendsAPart", "019\b12/2026", day(2026, 12, 1)},
                      TypingCase{"BackspaceGoesBackAPart", "01\b\b02032026", day(2026, 3, 2)},
                      TypingCase{"ASecondDateReplacesTheFirst", "0112202615012027", day(2027, 1, 15), 2},
                      TypingCase{"NoSuchDayIsRefused", "31022026", day(2024, 3, 5), 0},
                      TypingCase{"MonthThirteenIsRefused", "01132026", day(2024, 3, 5), 0},
                      TypingCase{"EscapeGivesTheDateBack", "0112\x1b", day(2024, 3, 5), 0},
                      TypingCase{"AThirtyFirstThroughShortMonths", "31012026", day(2026, 1, 31)}),
    [](const ::testing::TestParamInfo<TypingCase>& p) { return std::string(p.param.name); });

// QDateTimeEdit by itself uses Tab to go from section to section. Here one Tab must leave the
// picker from each part, one Backtab must return to it and a second must leave on the other side,
// all without changing the date.
TEST(DatePicker, TabLeavesThePickerWhereverTheCursorIs) {
    for (int part = 0; part < 3; ++part) {
        Form form(day(2024, 3, 5));
        form.clickAt(part);
        ASSERT_TRUE(form.picker->hasFocus());
        QTest::keyClick(form.picker, Qt::Key_Tab);
        EXPECT_TRUE(form.after->hasFocus()) << "part " << part;
        QTest::keyClick(form.after, Qt::Key_Backtab);
        EXPECT_TRUE(form.picker->hasFocus()) << "part " << part;
        QTest::keyClick(form.picker, Qt::Key_Backtab);
        EXPECT_TRUE(form.before->hasFocus()) << "part " << part;
        EXPECT_EQ(form.picker->date(), day(2024, 3, 5));
    }
}

TEST(DatePicker, TabbingInAndTypingReplacesTheDate) {
    Form form(day(2024, 3, 5));
    QTest::keyClick(form.before, Qt::Key_Tab);
    ASSERT_TRUE(form.picker->hasFocus());
    EXPECT_EQ(form.text()->selectedText(), form.text()->text()) << "the whole date is shown as replaceable";
    QTest::keyClicks(form.picker, QStringLiteral("24122025"));
    EXPECT_EQ(form.picker->date(), day(2025, 12, 24));
    QTest::keyClick(form.picker, Qt::Key_Tab);
    EXPECT_TRUE(form.after->hasFocus());
}

TEST(DatePicker, AClickIntoAFocusedPickerTypesFromThePartClicked) {
    Form form(day(2024, 3, 5));
    form.clickAt(0);
    form.clickAt(1); // the picker has the focus now: this one picks the month
    QTest::keyClicks(form.picker, QStringLiteral("11"));
    // Two digits fill only the month, so it takes the loss of focus to end the typing; day and
    // year keep their shown values.
    form.after->setFocus();
    EXPECT_EQ(form.picker->date(), day(2024, 11, 5));

    form.clickAt(2);
    // The click before brought the focus back, and this one picks the year. Its four digits
    // complete the date, so no focus change is needed before the check.
    form.clickAt(2);
    QTest::keyClicks(form.picker, QStringLiteral("2030"));
    EXPECT_EQ(form.picker->date(), day(2030, 11, 5));
}

TEST(DatePicker, ShowsEachPartAsItIsTyped) {
    Form form(day(2024, 3, 5));
    form.clickAt(0);
    QTest::keyClicks(form.picker, QStringLiteral("15"));
    EXPECT_TRUE(form.picker->isTyping());
    EXPECT_EQ(form.text()->text(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(form.picker->currentSection(), QDateTimeEdit::MonthSection) << "the day is full: on to the month";
    QTest::keyClicks(form.picker, QStringLiteral("1"));
    // A lone 1 is shown as 01, but the next digit still joins it and makes 12 instead of starting
    // the year.
    EXPECT_EQ(form.text()->text(), QStringLiteral("15/01/2024"));
    QTest::keyClicks(form.picker, QStringLiteral("2"));
    EXPECT_EQ(form.picker->currentSection(), QDateTimeEdit::YearSection);
    QTest::keyClicks(form.picker, QStringLiteral("2026"));
    EXPECT_FALSE(form.picker->isTyping());
    EXPECT_EQ(form.text()->text(), QStringLiteral("15/12/2026"));
}

TEST(DatePicker, TheArrowKeysStillStepThePartClicked) {
    Form form(day(2024, 3, 5));
    form.clickAt(1);
    // The first click gives the picker the focus; the second picks the month that Up then steps
    // from 3 to 4.
    form.clickAt(1);
    QTest::keyClick(form.picker, Qt::Key_Up);
    EXPECT_EQ(form.picker->date(), day(2024, 4, 5));
    // A part typed and then an arrow: the typed part stands first.
    form.clickAt(0);
    QTest::keyClicks(form.picker, QStringLiteral("9"));
    // Return ends the typing: the lone 9 becomes the day, and the month stays at the April reached
    // above.
    QTest::keyClick(form.picker, Qt::Key_Return);
    EXPECT_FALSE(form.picker->isTyping());
    EXPECT_EQ(form.picker->date(), day(2024, 4, 9));
}

TEST(DatePicker, FollowsTheWorkstationsDateOrder) {
    // Holds the current default locale so it can be put back; the default applies to the whole
    // process, and the other tests type the day first.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    {
        Form form(day(2024, 3, 5));
        EXPECT_EQ(form.picker->displayFormat(), QStringLiteral("MM/dd/yyyy"));
        // Month first, the keys read 12, 01, 2026, which is 1 December; day first, they would be
        // 12 January.
        form.clickAt(0);
        QTest::keyClicks(form.picker, QStringLiteral("12012026"));
        EXPECT_EQ(form.picker->date(), day(2026, 12, 1));
    }
    QLocale::setDefault(saved);
    Form brazilian(day(2024, 3, 5));
    EXPECT_EQ(brazilian.picker->displayFormat(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace
} // namespace kestros
