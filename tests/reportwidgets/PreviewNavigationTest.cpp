// Moving about the preview with its buttons, keys and list of pages, and its
// zoom by buttons and Ctrl with the wheel.
#include "PreviewDriver.h"

#include "reports/widgets/PageView.h"

#include <QListView>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>

namespace kestros::test {
namespace {

class PreviewNavigationTest : public PreviewTestBase {};

// One move and where it must lead. Steps run in order in one window, so each expected page depends
// on the steps before it.
struct Step {
    const char* action; // a button, or "key:PageDown", "page:N" (typed into the page box)
    std::size_t page;   // where the user is after it, 0-based
};

TEST_F(PreviewNavigationTest, ButtonsKeysAndThePageBoxMoveBetweenPages) {
    open();
    ASSERT_EQ(window_->pageCount(), 3u);
    EXPECT_EQ(labelText("LPagina"), "Página 1 de 3");
    EXPECT_FALSE(action("BtAnterior").isEnabled()) << "no page before the first";
    EXPECT_FALSE(action("BtPrimeira").isEnabled());

    // The third BtProxima expects 2 again: with 3 pages, index 2 is the last and there is nowhere
    // further to go.
    const std::vector<Step> steps{{"BtProxima", 1}, {"BtProxima", 2}, {"BtProxima", 2}, {"BtPrimeira", 0},
                                  {"BtUltima", 2},  {"BtAnterior", 1}, {"key:PageUp", 0}, {"key:PageDown", 1},
                                  {"page:3", 2},    {"page:1", 0}};
    for (const Step& s : steps) {
        const std::string a = s.action;
        // rfind with position 0 looks only at the start, so this is a prefix test.
        if (a.rfind("key:", 0) == 0) {
            window_->view().setFocus();
            QTest::keyClick(&window_->view(), a == "key:PageUp" ? Qt::Key_PageUp : Qt::Key_PageDown);
        } else if (a.rfind("page:", 0) == 0) {
            QSpinBox& box = control<QSpinBox>("EPagina");
            box.setFocus();
            // Selected first, so the digits replace the number in the box. "page:3" types 3,
            // counted from 1, and must lead to index 2.
            box.selectAll();
            QTest::keyClicks(&box, QString::fromStdString(a.substr(5)));
            QTest::keyClick(&box, Qt::Key_Return);
        } else if (action(s.action).isEnabled()) {
            click(s.action);
        }
        // The window, the view and the label each tell the page, and all three must agree after
        // every step.
        EXPECT_EQ(page(), s.page) << "after " << a;
        EXPECT_EQ(window_->view().page(), s.page);
        EXPECT_EQ(labelText("LPagina"), "Página " + std::to_string(s.page + 1) + " de 3") << "after " << a;
    }
    // The steps end on the first page, so this goes back to the last to look at the buttons there.
    click("BtUltima");
    EXPECT_FALSE(action("BtProxima").isEnabled()) << "no page after the last";
    EXPECT_FALSE(action("BtUltima").isEnabled());
}

TEST_F(PreviewNavigationTest, TheListOfPagesShowsEveryPageAndGoesToTheOneClicked) {
    open();
    QListView& list = control<QListView>("ListaPaginas");
    EXPECT_FALSE(list.isVisible()) << "hidden unless the user asks for it";
    click("BtListaPaginas");
    ASSERT_TRUE(list.isVisible());
    ASSERT_EQ(list.model()->rowCount(), 3);
    EXPECT_EQ(list.model()->index(2, 0).data().toString().toStdString(), "Página 3");
    // visualRect is in the viewport's coordinates, so the click goes to the viewport and not to
    // the list itself.
    const QRect third = list.visualRect(list.model()->index(2, 0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(page(), 2u);
    EXPECT_EQ(labelText("LPagina"), "Página 3 de 3");
}

TEST_F(PreviewNavigationTest, OpensAtOneHundredPercentAndZoomsToWidthPageAndWheel) {
    open();
    reports::PageView& view = window_->view();
    const double paperWidth = window_->report()->paperWidth();
    const double paperHeight = window_->report()->paperHeight();
    EXPECT_DOUBLE_EQ(view.zoomPercent(), 100);

    click("BtLarguraPagina");
    // Pixels for each unit of paper size, which is 1 at 100% on a 96 dpi screen; at 50% it would
    // be 0.5.
    const double widthScale = view.zoomPercent() / 100 * view.logicalDpiX() / 96;
    // The fit leaves 32 pixels of the viewport free, and 1 pixel is allowed for rounding.
    EXPECT_NEAR(paperWidth * widthScale, view.viewport()->width() - 32, 1) << "the paper fills the width";

    click("BtPaginaInteira");
    const double wholeScale = view.zoomPercent() / 100 * view.logicalDpiX() / 96;
    // At most, not equal: only one side of the paper limits the fit, and the other may have room
    // left over.
    EXPECT_LE(paperHeight * wholeScale, view.viewport()->height() - 32 + 0.5) << "the whole page shows";
    EXPECT_LE(paperWidth * wholeScale, view.viewport()->width() - 32 + 0.5);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0) << "nothing to scroll";

    // Back to 100, so the wheel steps below start from a known zoom.
    click("Bt100");
    EXPECT_DOUBLE_EQ(view.zoomPercent(), 100);
    const QPoint middle = view.viewport()->rect().center();
    // An angle delta of 120 is one notch of a usual wheel, and one notch with Ctrl multiplies the
    // zoom by 1.1: 100 becomes 110.
    QWheelEvent up(middle, view.viewport()->mapToGlobal(middle), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &up);
    EXPECT_NEAR(view.zoomPercent(), 110, 0.01) << "Ctrl and the wheel zoom in";
    // Two notches the other way in one event must divide by 1.1 twice: 110 / 1.21 is about 90.91,
    // not 110 less 20.
    QWheelEvent down(middle, view.viewport()->mapToGlobal(middle), {}, QPoint(0, -240), Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &down);
    EXPECT_NEAR(view.zoomPercent(), 110 / 1.21, 0.01);

    // Read after the zooming, which can move the scroll bar too, so that the difference comes from
    // the next event alone.
    const int before = view.verticalScrollBar()->value();
    // The same wheel without Ctrl; a negative delta scrolls towards the end of the page, which
    // raises the bar's value.
    QWheelEvent scroll(middle, view.viewport()->mapToGlobal(middle), {}, QPoint(0, -120), Qt::NoButton, {},
                       Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &scroll);
    EXPECT_GT(view.verticalScrollBar()->value(), before) << "the wheel alone scrolls";
    EXPECT_NEAR(view.zoomPercent(), 110 / 1.21, 0.01) << "and does not zoom";
}

} // namespace
} // namespace kestros::test
