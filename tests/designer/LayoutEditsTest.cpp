// The designer's edits below the canvas: commands on the document, the
// clipboard's form, grips' arithmetic.
#include "ListLikeLayout.h"

#include "reports/model/ReportErrors.h"
#include "reports/widgets/designer/BoxGeometry.h"
#include "reports/widgets/designer/DesignDocument.h"
#include "reports/widgets/designer/ObjectClipboard.h"
#include "reports/widgets/designer/commands/BandCommands.h"
#include "reports/widgets/designer/commands/EditObjectCommand.h"
#include "reports/widgets/designer/commands/ObjectListCommands.h"
#include "reports/widgets/designer/commands/PlaceObjectsCommand.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kestros::reports {
// Has to stand in the namespace of Box, where GoogleTest finds it by argument-dependent lookup; a
// failed comparison then shows the four numbers.
inline void PrintTo(const Box& b, std::ostream* os) {
    *os << "{" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << "}";
}
} // namespace kestros::reports

namespace kestros::test {
namespace {

using namespace reports;

// The band must exist in the report, as the result of findBand is dereferenced. Names come in
// drawing order, so comparing the lists checks the order too.
std::vector<std::string> namesIn(const Report& r, BandKind kind) {
    std::vector<std::string> names;
    for (const ReportObject& o : findBand(r, kind)->objects)
        names.push_back(objectName(o));
    return names;
}

// Moves of some fields out of the master data band (and one kept there with
// a new box), then back: every band's drawing order must return as it was,
// whichever objects left and in whatever order they were listed.
struct MoveCase {
    const char* name;
    // Object name and destination band; a destination equal to the object's own band means a new
    // box without a change of band.
    std::vector<std::pair<const char*, BandKind>> moves;
};
// Shows the case by name in failures, where GoogleTest would otherwise dump its bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class PlaceObjects : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PlaceObjects, UndoPutsEveryObjectBackInItsPlaceInItsBand) {
    DesignDocument doc(listLikeLayout());
    const Report before = doc.report();
    // Places are read from the untouched document before the command runs, so their indexes are
    // the original ones: in TwoOutInOrder, Field2 is at 1 and Field7 at 6, although Field7 would
    // stand at 5 once Field2 had left.
    std::vector<ObjectMove> moves;
    for (const auto& [name, to] : GetParam().moves) {
        const ObjectPlace from = *doc.placeOf(name);
        const Box box = objectBox(*doc.object(name));
        // No moved object starts with a top of 1 (fields have 0, captions 78), so finding 1
        // afterwards proves that the new box was applied. Field5, for example, goes from left 260
        // to 263.
        moves.push_back({name, from, box, to, Box{box.left + 3, 1, box.width, box.height}});
    }
    // Pushing a command runs its redo, so the move is made here; the stack then owns the command.
    doc.undoStack().push(new PlaceObjectsCommand(doc, moves, QStringLiteral("mover")));
    for (const auto& [name, to] : GetParam().moves) {
        EXPECT_EQ(doc.placeOf(name)->band, to) << name;
        EXPECT_EQ(objectBox(*doc.object(name)).top, 1) << name;
    }
    const Report moved = doc.report();
    doc.undoStack().undo();
    EXPECT_EQ(doc.report(), before);
    doc.undoStack().redo();
    EXPECT_EQ(doc.report(), moved);
    // A second undo shows that redo left the command able to restore the original places again.
    doc.undoStack().undo();
    EXPECT_EQ(doc.report(), before);
}

// Each case upsets the indexes differently: one gap, two gaps, gaps listed from the back and bound
// for different bands, gaps on both sides of an object that stays, and two bands that both lose
// and gain one. The case names become test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Orders, PlaceObjects,
    ::testing::Values(
        MoveCase{"OneOut", {{"Field5", BandKind::PageFooter}}},
        MoveCase{"TwoOutInOrder", {{"Field2", BandKind::PageFooter}, {"Field7", BandKind::PageFooter}}},
        MoveCase{"TwoOutListedBackwards", {{"Field7", BandKind::PageFooter}, {"Field2", BandKind::PageHeader}}},
        MoveCase{"OutAroundOneThatStays",
                 {{"Field9", BandKind::PageFooter}, {"Field4", BandKind::MasterData}, {"Field1", BandKind::PageFooter}}},
        MoveCase{"AcrossBothWays", {{"Field3", BandKind::PageHeader}, {"Caption3", BandKind::MasterData}}}),
    [](const ::testing::TestParamInfo<MoveCase>& p) { return std::string(p.param.name); });

// The names mix three bands and are out of drawing order on purpose. Field8 stands at index 7 and
// Field1 at 0 in the data band, so undo cannot simply put objects back in the order given.
TEST(RemoveObjects, FromSeveralBandsComeBackInTheirOrder) {
    DesignDocument doc(listLikeLayout());
    const Report before = doc.report();
    doc.undoStack().push(new RemoveObjectsCommand(doc, {"Field8", "Title", "Caption2", "Field1", "PrintedAt"},
                                                  QStringLiteral("excluir")));
    EXPECT_EQ(doc.object("Field8"), nullptr);
    EXPECT_EQ(namesIn(doc.report(), BandKind::PageFooter), std::vector<std::string>{"PageNumber"});
    doc.undoStack().undo();
    EXPECT_EQ(doc.report(), before);
}

TEST(AddObjects, GoLastAndLeaveOnUndo) {
    DesignDocument doc(listLikeLayout());
    const Report before = doc.report();
    TextObject a, b;
    a.name = "Memo1";
    b.name = "Memo2";
    // An index of -1 puts the object at the end of its band. Both use it, so the second lands
    // behind the first and the listed order is kept.
    doc.undoStack().push(new AddObjectsCommand(
        doc, {{ObjectPlace{BandKind::PageFooter, -1}, a}, {ObjectPlace{BandKind::PageFooter, -1}, b}},
        QStringLiteral("colar")));
    EXPECT_EQ(namesIn(doc.report(), BandKind::PageFooter),
              (std::vector<std::string>{"PageNumber", "PrintedAt", "Memo1", "Memo2"}));
    doc.undoStack().undo();
    EXPECT_EQ(doc.report(), before);
}

// The command gets the object as it was and as it shall be, and finds it by name. After the rename
// the old name must lead nowhere, while the object keeps index 0 in its band.
TEST(EditObject, ARenameFollowsUndoAndRedo) {
    DesignDocument doc(listLikeLayout());
    TextObject after = std::get<TextObject>(*doc.object("Field1"));
    after.name = "Data";
    after.hAlign = HAlign::Center;
    doc.undoStack().push(new EditObjectCommand(doc, *doc.object("Field1"), after, QStringLiteral("renomear")));
    EXPECT_EQ(doc.object("Field1"), nullptr);
    EXPECT_EQ(std::get<TextObject>(*doc.object("Data")).hAlign, HAlign::Center);
    EXPECT_EQ(doc.placeOf("Data")->index, 0);
    // Undo has to look the object up under its new name, Data, and give back both the old name and
    // the left alignment.
    doc.undoStack().undo();
    EXPECT_EQ(doc.report(), listLikeLayout());
}

TEST(Bands, RemovedWithTheirObjectsAndAddedInPrintingOrder) {
    DesignDocument doc(listLikeLayout());
    const Report before = doc.report();
    // Removing the header takes its 14 objects along: the title, the subtitle and twelve captions.
    // Undo must bring back the band together with them.
    doc.undoStack().push(new RemoveBandCommand(doc, BandKind::PageHeader));
    EXPECT_EQ(doc.band(BandKind::PageHeader), nullptr);
    EXPECT_EQ(doc.object("Caption1"), nullptr);
    doc.undoStack().undo();
    EXPECT_EQ(doc.report(), before);
    Band summary;
    summary.kind = BandKind::ReportSummary;
    summary.name = doc.uniqueName("ReportSummary");
    doc.undoStack().push(new AddBandCommand(doc, summary));
    // Asserted before indexing. The summary belongs at index 2, after the master data band and
    // ahead of the page footer, although it was added last.
    ASSERT_EQ(doc.report().bands.size(), 4u);
    EXPECT_EQ(doc.report().bands[2].kind, BandKind::ReportSummary);
    EXPECT_EQ(doc.report().bands[2].name, "ReportSummary1");
    doc.undoStack().undo();
    EXPECT_EQ(doc.report(), before);
}

// Bands and objects share one set of names: Field1 to Field12 are taken, so 13 is next; the band
// PageHeader1 makes the next 2; no name starts with Memo, so counting starts at 1.
TEST(UniqueName, TakesTheFirstNumberNoBandOrObjectHas) {
    DesignDocument doc(listLikeLayout());
    EXPECT_EQ(doc.uniqueName("Field"), "Field13");
    EXPECT_EQ(doc.uniqueName("PageHeader"), "PageHeader2");
    EXPECT_EQ(doc.uniqueName("Memo"), "Memo1");
}

TEST(Clipboard, CopiesTravelWithTheirStylesAndLandRenamed) {
    Report source = listLikeLayout();
    TextStyle header;
    header.name = "Header";
    header.font.bold = true;
    header.frame.bottom.visible = true;
    source.styles.push_back(header);
    // Index 2 skips the title and the subtitle, which come before the captions in the header.
    std::get<TextObject>(findBand(source, BandKind::PageHeader)->objects[2]).style = "Header"; // Caption1
    const QByteArray copied = copiedObjects(source, {"Caption1", "Field1"});

    // Into a layout without the style and without a page header.
    Report target = listLikeLayout();
    // Dropping the first band takes the captions with it, which is why the name Caption1 is free
    // in the target while Field1 is still taken.
    target.bands.erase(target.bands.begin());
    // The band given here serves objects whose own band the target lacks; the 8 is how far a paste
    // is shifted when it has to be.
    const std::vector<PlacedObject> pasted = pastedObjects(target, copied, BandKind::PageFooter, 8);
    ASSERT_EQ(pasted.size(), 2u);
    const auto& caption = std::get<TextObject>(pasted[0].object);
    EXPECT_EQ(pasted[0].place.band, BandKind::PageFooter); // no page header there
    EXPECT_EQ(caption.name, "Caption1");                   // free in the target
    // The target has no style of that name, so the reference is cleared and the style's look is
    // written into the object: the bottom line seen below comes from the style.
    EXPECT_TRUE(caption.style.empty());
    ASSERT_TRUE(caption.font);
    EXPECT_TRUE(caption.font->bold); // the object's own font wins over the style's
    ASSERT_TRUE(caption.frame);
    EXPECT_TRUE(caption.frame->bottom.visible);
    EXPECT_EQ(pasted[1].place.band, BandKind::MasterData);
    EXPECT_EQ(objectName(pasted[1].object), "Field13");
    // A copy renamed beside its original is moved off it, and so are the
    // others of the same paste, so they keep their places to each other.
    EXPECT_EQ(objectBox(pasted[1].object).left, 8);
    EXPECT_EQ(caption.box.left, 8);
}

// Here the target knows the style, so the object keeps the reference and its font stays unset; a
// font written into it would cut it off from later changes to the style.
TEST(Clipboard, AStyleTheTargetHasIsKept) {
    Report r = listLikeLayout();
    TextStyle s;
    s.name = "Data";
    r.styles.push_back(s);
    std::get<TextObject>(findBand(r, BandKind::MasterData)->objects[0]).style = "Data";
    const std::vector<PlacedObject> pasted = pastedObjects(r, copiedObjects(r, {"Field1"}), BandKind::MasterData, 8);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(std::get<TextObject>(pasted[0].object).style, "Data");
    EXPECT_FALSE(std::get<TextObject>(pasted[0].object).font);
}

// Unreadable bytes must raise an error rather than give an empty list, which a caller could take
// for a copy of nothing.
TEST(Clipboard, BytesThatAreNoModelAreRefused) {
    EXPECT_THROW(pastedObjects(listLikeLayout(), "not a model", BandKind::MasterData, 8), ModelFileError);
}

struct GripCase {
    const char* name;
    Grip grip;
    // Where the grip is dragged to. A grip on one side uses one coordinate, hence the 999 in the
    // Left case, which must have no effect.
    QPointF to;
    // Grid step for the moved sides; 0 leaves them unsnapped.
    double step;
    Box expected; // from {100, 50, 80, 20}
};
void PrintTo(const GripCase& c, std::ostream* os) { *os << c.name; }

class Grips : public ::testing::TestWithParam<GripCase> {};

TEST_P(Grips, MoveTheirSidesAndStopAtTheOppositeOnes) {
    const GripCase& c = GetParam();
    EXPECT_EQ(resizedBox(Box{100, 50, 80, 20}, c.grip, c.to, c.step), c.expected);
}

// The start box spans 100 to 180 across and 50 to 70 down. Left to 90 keeps the right side at 180,
// so the width becomes 90. With a step of 8, 203 goes to 200 and 77 to 80, giving 100 by 30, while
// the unmoved top stays at 50, off the grid. Dragging past the opposite side stops there with size
// 0: the top left grip ends at 180, 70. A pull to 1e9 is held to a width of kFarthest.
INSTANTIATE_TEST_SUITE_P(
    Sides, Grips,
    ::testing::Values(GripCase{"Right", Grip::Right, {200, 0}, 0, {100, 50, 100, 20}},
                      GripCase{"Left", Grip::Left, {90, 999}, 0, {90, 50, 90, 20}},
                      GripCase{"Top", Grip::Top, {0, 40}, 0, {100, 40, 80, 30}},
                      GripCase{"BottomRightSnapped", Grip::BottomRight, {203, 77}, 8, {100, 50, 100, 30}},
                      GripCase{"TopLeftPastTheCorner", Grip::TopLeft, {500, 500}, 0, {180, 70, 0, 0}},
                      GripCase{"BottomPastTheTop", Grip::Bottom, {0, 10}, 0, {100, 50, 80, 0}},
                      GripCase{"FarAway", Grip::Right, {1e9, 0}, 0, {100, 50, kFarthest, 20}}),
    [](const ::testing::TestParamInfo<GripCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace kestros::test
