/*
 * Works on selected objects through the canvas: moving, resizing, aligning, copying, cutting and
 * deleting by key, action or context menu. The tests select objects by name, send the input and
 * compare the boxes or the whole layout. What counts as one undo step matters as much as the
 * result, because a run of arrow keys merges while a different kind of edit or another selection
 * starts a new step. Clipboard content that is not a valid set of objects must leave the document
 * alone.
 */
#include "DesignerFixture.h"

#include "reports/widgets/designer/Alignment.h"
#include "reports/widgets/designer/ObjectClipboard.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QMimeData>

namespace kestros::test {
namespace {

using reports::AlignTo;
using reports::BandKind;
using reports::Box;

class SelectionEdits : public DesignerTest {
protected:
    // The key goes straight to the canvas, whichever widget has the focus.
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(&canvas(), k, m); }
};

TEST_F(SelectionEdits, ArrowKeysMoveByAGridStepAndARunOfThemUndoesAtOnce) {
    scene().selectObjects({"Field2", "Caption2"});
    const Box field = boxOf("Field2"), caption = boxOf("Caption2");
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    // With the grid on, a step is 8 units: two presses to the right give 16 and one down gives 8.
    // Both objects move by the same amount, so their distance stays.
    EXPECT_EQ(boxOf("Field2").left, field.left + 16);
    EXPECT_EQ(boxOf("Field2").top, field.top + 8);
    EXPECT_EQ(boxOf("Caption2").left, caption.left + 16);
    EXPECT_EQ(designer->document().undoStack().count(), 1);
    undo();
    EXPECT_EQ(boxOf("Field2"), field);
    EXPECT_EQ(boxOf("Caption2"), caption);
}

TEST_F(SelectionEdits, WithoutTheGridArrowsMoveOneUnitAndShiftResizes) {
    setSnap(false);
    scene().selectObjects({"Field3"});
    const Box before = boxOf("Field3");
    key(Qt::Key_Left);
    key(Qt::Key_Up);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    // Left and Up move the corner by -1 each; with Shift, Right and Down add 1 to the width and
    // the height and leave the corner where it is.
    EXPECT_EQ(boxOf("Field3"), (Box{before.left - 1, before.top - 1, before.width + 1, before.height + 1}));
    // A move and a resize are two steps.
    EXPECT_EQ(designer->document().undoStack().count(), 2);
    undo();
    EXPECT_EQ(boxOf("Field3"), (Box{before.left - 1, before.top - 1, before.width, before.height}));
}

TEST_F(SelectionEdits, ArrowsOnAnotherSelectionStartANewStep) {
    scene().selectObjects({"Field2"});
    key(Qt::Key_Right);
    scene().selectObjects({"Field3"});
    key(Qt::Key_Right);
    // The same key twice, but the selection changed in between, so the moves are not merged.
    EXPECT_EQ(designer->document().undoStack().count(), 2);
}

// One row of the alignment table. The expected boxes are worked out from the span of both objects,
// 0 to 200 across and 0 to 98 down. Rights: 200 - 70 = 130 for Field1. Horizontal centres: the
// middle is 100, so the lefts are 100 - 35 = 65 and 100 - 30 = 70. Vertical centres: 49 - 10 = 39
// for both. Bottoms: 98 - 20 = 78.
struct AlignCase {
    const char* name;
    AlignTo to;
    const char* action;
    Box first, second; // expected; the objects start at Field1 {0,0,70,20} and Caption3 {140,78,60,20}
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class Align : public SelectionEdits, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(Align, LinesUpTheSelectionOnItsOutermostEdge) {
    const AlignCase& c = GetParam();
    // The table holds only for these starting boxes, so a changed layout stops the test here and
    // not with a confusing alignment failure.
    ASSERT_EQ(boxOf("Field1"), (Box{0, 0, 70, 20}));
    ASSERT_EQ(boxOf("Caption3"), (Box{140, 78, 60, 20}));
    scene().selectObjects({"Field1", "Caption3"});
    trigger(c.action);
    EXPECT_EQ(boxOf("Field1"), c.first);
    EXPECT_EQ(boxOf("Caption3"), c.second);
    // Both objects return with a single undo.
    undo();
    EXPECT_EQ(boxOf("Field1"), (Box{0, 0, 70, 20}));
    EXPECT_EQ(boxOf("Caption3"), (Box{140, 78, 60, 20}));
}

// Sides line up on the page; tops and bottoms inside each object's band.
INSTANTIATE_TEST_SUITE_P(
    Edges, Align,
    ::testing::Values(
        AlignCase{"Lefts", AlignTo::Lefts, "actionAlignLefts", {0, 0, 70, 20}, {0, 78, 60, 20}},
        AlignCase{"Rights", AlignTo::Rights, "actionAlignRights", {130, 0, 70, 20}, {140, 78, 60, 20}},
        AlignCase{"HorizontalCentres", AlignTo::HorizontalCentres, "actionAlignHorizontalCentres",
                  {65, 0, 70, 20}, {70, 78, 60, 20}},
        AlignCase{"Tops", AlignTo::Tops, "actionAlignTops", {0, 0, 70, 20}, {140, 0, 60, 20}},
        AlignCase{"Bottoms", AlignTo::Bottoms, "actionAlignBottoms", {0, 78, 70, 20}, {140, 78, 60, 20}},
        AlignCase{"VerticalCentres", AlignTo::VerticalCentres, "actionAlignVerticalCentres", {0, 39, 70, 20},
                  {140, 39, 60, 20}}),
    [](const ::testing::TestParamInfo<AlignCase>& p) { return std::string(p.param.name); });

TEST_F(SelectionEdits, OneObjectAloneIsNotAligned) {
    scene().selectObjects({"Field1"});
    trigger("actionAlignRights");
    // A lone object is already its own outermost edge, so no step is recorded.
    EXPECT_EQ(designer->document().undoStack().count(), 0);
}

TEST_F(SelectionEdits, CopyAndPasteMakesRenamedCopiesBesideTheOriginalsInTheirBands) {
    scene().selectObjects({"Caption2", "Field2"});
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    const std::vector<std::string> pasted = scene().selectedNames();
    ASSERT_EQ(pasted.size(), 2u);
    // The number in the name is replaced, not extended: Caption2 becomes Caption13, and Field2
    // becomes Field13. The pasted objects become the selection.
    EXPECT_EQ(pasted[0], "Caption13");
    EXPECT_EQ(pasted[1], "Field13");
    EXPECT_EQ(designer->document().placeOf("Caption13")->band, BandKind::PageHeader);
    EXPECT_EQ(designer->document().placeOf("Field13")->band, BandKind::MasterData);
    Box moved = boxOf("Field2");
    // A paste shifts the copy by 8 units both ways, so it does not cover the original.
    moved.left += 8;
    moved.top += 8;
    EXPECT_EQ(boxOf("Field13"), moved);
    const auto& copy = std::get<reports::TextObject>(*designer->document().object("Field13"));
    EXPECT_EQ(copy.text, "[QryReport.\"HORA\"]");
    // One paste is one step, however many objects it brings.
    undo();
    EXPECT_EQ(designer->document().object("Field13"), nullptr);
    EXPECT_EQ(designer->document().object("Caption13"), nullptr);
}

TEST_F(SelectionEdits, DeleteRemovesTheSelectionAndUndoPutsItBackInItsPlace) {
    const reports::Report before = layout();
    scene().selectObjects({"Field3", "Caption7", "Field9"});
    key(Qt::Key_Delete);
    EXPECT_EQ(designer->document().object("Field3"), nullptr);
    EXPECT_EQ(designer->document().object("Caption7"), nullptr);
    EXPECT_EQ(scene().objectItem("Field9"), nullptr);
    undo();
    EXPECT_EQ(layout(), before); // drawing order included
    EXPECT_NE(scene().objectItem("Field9"), nullptr);
    // Redo must remove the objects again after undo has put them back.
    redo();
    EXPECT_EQ(designer->document().object("Field9"), nullptr);
}

TEST_F(SelectionEdits, CutThenPasteGivesTheObjectsBackUnderTheirOwnNames) {
    scene().selectObjects({"PageNumber"});
    const Box before = boxOf("PageNumber");
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(designer->document().object("PageNumber"), nullptr);
    // After the cut the name is free, so the object comes back with neither a new name nor the
    // shift that a copy beside its original gets.
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_NE(designer->document().object("PageNumber"), nullptr);
    EXPECT_EQ(boxOf("PageNumber"), before); // nothing was in the way
}

TEST_F(SelectionEdits, TheRightClickMenuActsOnTheSelection) {
    scene().selectObjects({"Field7"});
    QStringList offered;
    // Queued before the event is sent, because the menu runs its own event loop. A menu is a
    // popup, so it is found through activePopupWidget() and not as a modal window.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // The texts are collected before the click, which closes the menu. The comparison below
        // covers their order too, and a separator would add an empty entry.
        for (QAction* a : menu->actions())
            offered << a->text();
        for (QAction* a : menu->actions())
            if (a->objectName() == QStringLiteral("actionDelete"))
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    });
    const QPoint at = centreOf("Field7");
    // Built by hand, since the platform normally makes this event from a right click. It needs the
    // position both in the viewport and on the screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport()->mapToGlobal(at));
    QApplication::sendEvent(viewport(), &event);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Recor&tar"), QStringLiteral("&Copiar"), QStringLiteral("C&olar"),
                                    QStringLiteral("&Excluir")}));
    EXPECT_EQ(designer->document().object("Field7"), nullptr);
}

TEST_F(SelectionEdits, SelectAllTakesEveryObject) {
    key(Qt::Key_A, Qt::ControlModifier);
    // Counted over the bands of the layout, so the test does not depend on a fixed number of
    // objects.
    std::size_t count = 0;
    for (const reports::Band& b : layout().bands)
        count += b.objects.size();
    EXPECT_EQ(scene().selectedNames().size(), count);
}

TEST_F(SelectionEdits, TextThatIsNotCopiedObjectsPastesNothing) {
    QGuiApplication::clipboard()->setText(QStringLiteral("<kestros-report version=\"1\">"));
    key(Qt::Key_V, Qt::ControlModifier);
    // The first try was plain text that merely looks like a report. This one has the right MIME
    // type but content that cannot be pasted. The clipboard takes ownership of the data object, so
    // it is not deleted here.
    auto* broken = new QMimeData;
    broken->setData(QString::fromLatin1(reports::kObjectsMimeType), "<kestros-report version=\"9\"/>");
    QGuiApplication::clipboard()->setMimeData(broken);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(designer->document().undoStack().count(), 0);
}

} // namespace
} // namespace kestros::test
