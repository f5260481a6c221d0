/*
 * Tests the parts of the ledger's search bar: the list of fields to search in, the quick search
 * that reads text in the user's locale, and the Enter key that moves the focus on. The list shows
 * display labels but leads back to the query's own fields, which is what the search needs as its
 * target. The query is filled by the fixture; the Enter test needs only a window with three
 * widgets.
 */
#include "FullLedgerRows.h"

#include "data/tavik/TTavikIBQuery.h"
#include "ledger/LedgerQuery.h"
#include "data/widgets/EnterMovesFocus.h"
#include "ledger/widgets/FieldListFill.h"
#include "ledger/widgets/LocaleQuickSearch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kestros {
namespace {

class SearchBar : public ::testing::Test {
protected:
    void SetUp() override {
        defineLedgerFields(q);
        q.loadData(test::fullLedgerRows({
            {DateTime::fromDate(2024, 3, 5), DateTime::fromTime(8, 5, 3), 12345, "JOSE", 12.5, 1},
            {DateTime::fromDate(2024, 3, 6), DateTime::fromTime(9, 0, 0), 7, "JOAO", -3, 0},
            {DateTime::fromDate(2024, 12, 25), DateTime::fromTime(10, 30, 0), 8, "MARIA", 1234.5, 0},
        }));
    }

    TTavikIBQuery q;
    const QLocale br{QLocale::Portuguese, QLocale::Brazil};
};

TEST_F(SearchBar, TheFieldListShowsLabelsAndCarriesTheFields) {
    QComboBox combo;
    // Filling must replace this entry. If it stayed, there would be 13 items and each label would
    // sit one place away from its field.
    combo.addItem(QStringLiteral("old"));
    fillFieldList(combo, q);
    ASSERT_EQ(combo.count(), 12);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Cód DH"));
    EXPECT_EQ(combo.itemText(3), QStringLiteral("Cód. Fav."));
    EXPECT_EQ(combo.itemText(11), QStringLiteral("Centro Custo"));
    EXPECT_EQ(fieldOfItem(combo, q, 5), &q.fieldByName("HISTORICO"));
    // -1 is the index of a combo box without a selection and 12 is one past the last item; both
    // give no field.
    EXPECT_EQ(fieldOfItem(combo, q, -1), nullptr);
    EXPECT_EQ(fieldOfItem(combo, q, 12), nullptr);
}

struct LocaleCase {
    const char* field;
    const char* text;
    int recNo;
};

// In the Brazilian format 1.234,5 is 1234.5 and finds row 3. A two-digit year is read in this
// century, and 10:30 without seconds equals 10:30:00.
TEST_F(SearchBar, TheQuickSearchReadsTheWorkstationsFormats) {
    const LocaleCase cases[] = {
        {"HISTORICO", "JOA", 2}, {"HISTORICO", "joa", 1},  {"DATA", "25/12/2024", 3}, {"DATA", "25/12/24", 3},
        {"DATA", "ABC", 1},      {"HORA", "09:00:00", 2},  {"HORA", "10:30", 3},      {"VALOR", "1.234,5", 3},
        {"VALOR", "-3", 2},      {"VALOR", "12.5", 1},     {"CODIGO_FAVORECIDO", "7", 2}, {"CODIGO_FAVORECIDO", "", 1},
    };
    for (const auto& c : cases) {
        q.setRecNo(1);
        quickSearchText(q, QString::fromUtf8(c.text), &q.fieldByName(c.field), br);
        EXPECT_EQ(q.recNo(), c.recNo) << c.field << " " << c.text;
    }
    EXPECT_NO_THROW(quickSearchText(q, QStringLiteral("X"), nullptr, br));
}

TEST(EnterKey, MovesTheFocusOnAndIsSwallowed) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
    auto* text = new QLineEdit(&window);
    // Focus follows the order of creation, so each Enter should go one step along combo, text,
    // after.
    auto* after = new QLineEdit(&window);
    layout->addWidget(combo);
    layout->addWidget(text);
    layout->addWidget(after);
    EnterMovesFocus::install(*combo);
    EnterMovesFocus::install(*text);
    // Counts the Enter keys that reach the line edit itself. It must stay 0, so nothing connected
    // to returnPressed is set off by moving on.
    int returns = 0;
    QObject::connect(text, &QLineEdit::returnPressed, [&] { ++returns; });
    window.show();
    // The focus checks below need a window that is really on show.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    combo->setFocus();
    // Key_Return is the main key and Key_Enter the one on the number pad; the test uses one of
    // each.
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_TRUE(text->hasFocus());
    QTest::keyClicks(text, QStringLiteral("JO"));
    EXPECT_EQ(text->text(), QStringLiteral("JO")); // other keys pass
    QTest::keyClick(text, Qt::Key_Enter);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(returns, 0);
}

} // namespace
} // namespace kestros
