/*
 * Drives the report designer's canvas with mouse presses, drags and clicks, and checks what they
 * do to the report. Points are given in a band's own units and turned into viewport pixels by
 * onScreen and centreOf; pixelsPerUnit turns a distance in pixels back into units. Results are
 * read from the document, which holds the boxes and the undo stack, and often also from the
 * scene's items, which must agree with it after an edit, an undo or a redo. Snapping is on unless
 * a test turns it off.
 */
#include "DesignerFixture.h"

#include "reports/widgets/designer/commands/EditObjectCommand.h"
#include "reports/widgets/designer/commands/PageSetupCommand.h"

#include <QGraphicsItem>

namespace kestros::test {
namespace {

using reports::BandKind;
using reports::Box;

class CanvasMouse : public DesignerTest {};

TEST_F(CanvasMouse, DraggingAnObjectMovesItOnceUndoableAndRedoable) {
    // With snapping on, the box would land on the grid and not exactly the dragged distance away.
    setSnap(false);
    const Box before = boxOf("Caption5");
    const QPoint from = centreOf("Caption5");
    drag(from, from + QPoint(40, 12));
    // At 2 pixels per unit, for example, 40 pixels would be 20 units.
    const double dx = 40 / pixelsPerUnit(), dy = 12 / pixelsPerUnit();
    EXPECT_NEAR(boxOf("Caption5").left, before.left + dx, 1e-6);
    EXPECT_NEAR(boxOf("Caption5").top, before.top + dy, 1e-6);
    EXPECT_EQ(boxOf("Caption5").width, before.width);
    EXPECT_EQ(designer->document().undoStack().count(), 1);
    EXPECT_TRUE(designer->isModified());
    undo();
    EXPECT_EQ(boxOf("Caption5"), before);
    // The item is checked besides the box: undo changes the document, and the drawing must follow
    // it back from where the mouse left it.
    EXPECT_EQ(item("Caption5").pos(), QPointF(before.left, before.top));
    EXPECT_FALSE(designer->isModified());
    redo();
    EXPECT_NEAR(boxOf("Caption5").left, before.left + dx, 1e-6);
    EXPECT_EQ(item("Caption5").pos(), QPointF(boxOf("Caption5").left, boxOf("Caption5").top));
}

TEST_F(CanvasMouse, DraggedObjectsLandOnTheGridWhileSnapping) {
    const QPoint from = centreOf("Caption5");
    drag(from, from + QPoint(37, 9));
    const Box b = boxOf("Caption5");
    // On the grid, rounding to a multiple of 8 changes nothing: 264 / 8 = 33 gives 264 again,
    // while 260 / 8 = 32.5 would give 264.
    EXPECT_DOUBLE_EQ(b.left, std::round(b.left / 8) * 8);
    EXPECT_DOUBLE_EQ(b.top, std::round(b.top / 8) * 8);
    EXPECT_NE(b.left, 260);
}

TEST_F(CanvasMouse, AllSelectedObjectsMoveTogetherAsOneStep) {
    setSnap(false);
    scene().selectObjects({"Caption5", "Field5"});
    const Box caption = boxOf("Caption5"), field = boxOf("Field5");
    // The press falls on one of the two selected objects, so it must keep the selection and carry
    // the other along, though that one lies in another band.
    const QPoint from = centreOf("Field5");
    drag(from, from + QPoint(30, 0));
    const double dx = 30 / pixelsPerUnit();
    EXPECT_NEAR(boxOf("Caption5").left, caption.left + dx, 1e-6);
    EXPECT_NEAR(boxOf("Field5").left, field.left + dx, 1e-6);
    EXPECT_EQ(designer->document().undoStack().count(), 1);
    undo();
    EXPECT_EQ(boxOf("Caption5"), caption);
    EXPECT_EQ(boxOf("Field5"), field);
}

TEST_F(CanvasMouse, AnObjectDroppedOnAnotherBandMovesThereAndBackOnUndo) {
    setSnap(false);
    const auto placeBefore = designer->document().placeOf("Caption5");
    const Box before = boxOf("Caption5");
    const QPoint from = centreOf("Caption5");
    // From the column titles down into the master data band.
    const QPoint to = from + (onScreen(BandKind::MasterData, {0, 5}) - onScreen(BandKind::PageHeader, {0, before.top}));
    // The target is the grabbed point shifted by the distance from the caption's old top to y = 5
    // in the master data band, so its top lands on 5, not its centre.
    drag(from, to);
    const auto placeAfter = designer->document().placeOf("Caption5");
    ASSERT_TRUE(placeAfter);
    EXPECT_EQ(placeAfter->band, BandKind::MasterData);
    EXPECT_NEAR(boxOf("Caption5").top, 5, 1e-6);
    // An item's position is relative to its parent, so changing band must also change the parent,
    // or the caption would be drawn in the wrong place.
    EXPECT_EQ(item("Caption5").parentItem(), &band(BandKind::MasterData));
    undo();
    EXPECT_EQ(designer->document().placeOf("Caption5"), placeBefore);
    EXPECT_EQ(boxOf("Caption5"), before);
    EXPECT_EQ(item("Caption5").parentItem(), &band(BandKind::PageHeader));
}

TEST_F(CanvasMouse, AnAnchoredObjectShowsWhereItPrintsAndMovesOnlyUpAndDown) {
    setSnap(false);
    const double headerWidth = band(BandKind::PageHeader).width();
    const Box title = boxOf("Title");
    // Both are as wide as their texts, as they print.
    const auto drawnWidth = [this](const char* name) { return item(name).shape().boundingRect().width(); };
    // In a header 1000 wide, a title drawn 200 wide stands at (1000 - 200) / 2 = 400, whatever its
    // box's left says.
    EXPECT_DOUBLE_EQ(item("Title").pos().x(), (headerWidth - drawnWidth("Title")) / 2); // centred
    EXPECT_DOUBLE_EQ(item("PageNumber").pos().x(), band(BandKind::PageFooter).width() - drawnWidth("PageNumber"));
    const QPoint from = centreOf("Title");
    // The 60 pixels sideways must be dropped and the 10 downwards kept; the stored left stays as
    // it was, since the anchor decides where the title shows.
    drag(from, from + QPoint(60, 10));
    EXPECT_EQ(boxOf("Title").left, title.left);
    EXPECT_NEAR(boxOf("Title").top, title.top + 10 / pixelsPerUnit(), 1e-6);
    EXPECT_DOUBLE_EQ(item("Title").pos().x(), (headerWidth - drawnWidth("Title")) / 2);
}

TEST_F(CanvasMouse, AnAnchoredObjectFollowsItsBandsWidth) {
    auto& doc = designer->document();
    reports::TextObject right = std::get<reports::TextObject>(*doc.object("Field12"));
    right.anchor = reports::BandAnchor::Right;
    // The command takes the object before and after the change, and push() carries it out at once,
    // so the next line already sees the result.
    doc.undoStack().push(new reports::EditObjectCommand(doc, *doc.object("Field12"), right, QStringLiteral("ancoragem")));
    EXPECT_DOUBLE_EQ(item("Field12").pos().x(), band(BandKind::MasterData).width() - right.box.width);
    // Only the page is changed from here on; the field must move because its band became narrower,
    // without being edited itself.
    reports::PageSetup narrow = layout().page;
    narrow.orientation = reports::Orientation::Portrait;
    doc.undoStack().push(new reports::PageSetupCommand(doc, layout().page, narrow));
    EXPECT_DOUBLE_EQ(band(BandKind::MasterData).width(), narrow.printableWidth());
    EXPECT_DOUBLE_EQ(item("Field12").pos().x(), narrow.printableWidth() - right.box.width);
}

TEST_F(CanvasMouse, AGripResizesFromItsSideOnlyWithUndoAndRedo) {
    setSnap(false);
    // Selected first, so that the press on its edge takes hold of a grip.
    scene().selectObjects({"Field5"});
    const Box before = boxOf("Field5");
    const QPoint grip = onScreen(BandKind::MasterData, {before.right(), before.top + before.height / 2});
    // The grip is the one in the middle of the right side: the 60 pixels to the left narrow the
    // box, and the 30 downwards must count for nothing.
    drag(grip, grip + QPoint(-60, 30));
    const Box after = boxOf("Field5");
    EXPECT_NEAR(after.width, before.width - 60 / pixelsPerUnit(), 1e-6);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.height, before.height); // a side grip leaves the height alone
    undo();
    EXPECT_EQ(boxOf("Field5"), before);
    EXPECT_EQ(item("Field5").shownBox(), before);
    redo();
    EXPECT_EQ(boxOf("Field5"), after);
}

TEST_F(CanvasMouse, ACornerGripDraggedPastItsOppositeStopsAtNoSize) {
    setSnap(false);
    scene().selectObjects({"Field1"});
    const Box before = boxOf("Field1");
    const QPoint corner = onScreen(BandKind::MasterData, {before.right(), before.bottom()});
    // The corner is taken 30 units left of and 10 above the opposite one. Unchecked, the size
    // would be -30 by -10; it must stop at 0 by 0 with left and top unmoved.
    drag(corner, onScreen(BandKind::MasterData, {before.left - 30, before.top - 10}));
    EXPECT_EQ(boxOf("Field1"), (Box{before.left, before.top, 0, 0}));
}

TEST_F(CanvasMouse, DraggingBelowABandChangesItsHeightAndMovesTheBandsUnder) {
    setSnap(false);
    const double before = layout().bands[1].height;
    // Taken in scene coordinates, because the footer's place depends on the heights of the bands
    // above it.
    const double footerY = band(BandKind::PageFooter).scenePos().y();
    // The band is grabbed just under its lower edge, 3 units below its height.
    const QPoint edge = onScreen(BandKind::MasterData, {300, before + 3});
    drag(edge, edge + QPoint(0, 30));
    const double grown = 30 / pixelsPerUnit();
    EXPECT_NEAR(designer->document().band(BandKind::MasterData)->height, before + grown, 1e-6);
    EXPECT_NEAR(band(BandKind::PageFooter).scenePos().y(), footerY + grown, 1e-6);
    undo();
    EXPECT_EQ(designer->document().band(BandKind::MasterData)->height, before);
    EXPECT_NEAR(band(BandKind::PageFooter).scenePos().y(), footerY, 1e-6);
    redo();
    EXPECT_NEAR(band(BandKind::MasterData).height(), before + grown, 1e-6);
}

TEST_F(CanvasMouse, ABandDraggedUpStopsAtNoHeight) {
    const QPoint edge = onScreen(BandKind::MasterData, {300, 21});
    // A pull beyond the band's top must end at height 0, not at a negative one.
    drag(edge, edge + QPoint(0, -200));
    EXPECT_EQ(designer->document().band(BandKind::MasterData)->height, 0);
}

TEST_F(CanvasMouse, ARubberBandSelectsExactlyWhatItTouches) {
    // From the gap between the first two columns to within the fourth.
    const Box f1 = boxOf("Field1"), f4 = boxOf("Field4");
    // Starts in the empty gap 2.5 units right of Field1: a press on an object would drag that
    // object instead of opening a rubber band.
    const QPoint from = onScreen(BandKind::MasterData, {f1.right() + 2.5, 2});
    // Ends only 4 units inside Field4, so touching an object is enough to select it and Field1
    // stays out.
    const QPoint to = onScreen(BandKind::MasterData, {f4.left + 4, f4.top + 15});
    drag(from, to);
    EXPECT_EQ(scene().selectedNames(), (std::vector<std::string>{"Field2", "Field3", "Field4"}));
    // Selecting is no edit and leaves nothing to undo.
    EXPECT_EQ(designer->document().undoStack().count(), 0);
}

TEST_F(CanvasMouse, AClickSelectsOneObjectAndControlClickAddsAnother) {
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centreOf("Field1"));
    EXPECT_EQ(scene().selectedNames(), std::vector<std::string>{"Field1"});
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf("Caption3"));
    // Caption3 comes first although it was clicked second: the names are not in the order of the
    // clicks.
    EXPECT_EQ(scene().selectedNames(), (std::vector<std::string>{"Caption3", "Field1"}));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(BandKind::PageFooter, {600, 10}));
    EXPECT_TRUE(scene().selectedNames().empty());
    EXPECT_EQ(designer->document().undoStack().count(), 0);
}

TEST_F(CanvasMouse, AnInsertToolPutsItsObjectWhereTheBandIsClicked) {
    setSnap(false);
    // Triggering the action only arms the tool; the click that follows places the line.
    trigger("actionInsertLine");
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(BandKind::PageFooter, {300, 10}));
    const reports::ReportObject* line = designer->document().object("Line1");
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(std::holds_alternative<reports::LineObject>(*line));
    EXPECT_EQ(designer->document().placeOf("Line1")->band, BandKind::PageFooter);
    // Mouse points are whole pixels, so the place may be off by up to one pixel, expressed here in
    // units.
    EXPECT_NEAR(reports::objectBox(*line).left, 300, 1 / pixelsPerUnit());
    EXPECT_EQ(scene().selectedNames(), std::vector<std::string>{"Line1"});
    // The tool serves for one object and is then switched off, so the next click selects again.
    EXPECT_FALSE(designer->findChild<QAction*>(QStringLiteral("actionInsertLine"))->isChecked());
    undo();
    EXPECT_EQ(designer->document().object("Line1"), nullptr);
}

TEST_F(CanvasMouse, AFrameIsATextWithoutTextAndAllFourSides) {
    trigger("actionInsertFrame");
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(BandKind::PageHeader, {800, 10}));
    // get_if gives null both when there is no Memo1 and when it is another kind of object, so the
    // one check below covers both.
    const auto* frame = std::get_if<reports::TextObject>(designer->document().object("Memo1"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->text.empty());
    // Asserted, since the sides are read through it next.
    ASSERT_TRUE(frame->frame);
    EXPECT_TRUE(frame->frame->top.visible && frame->frame->bottom.visible && frame->frame->left.visible &&
                frame->frame->right.visible);
}

} // namespace
} // namespace kestros::test
