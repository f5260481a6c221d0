/*
 * Checks what the design canvas does with a dragged field, without running a real drag, whose own
 * event loop would hold the test. dragOf takes the mime data from the field list's model, and
 * dropAt sends the drag events straight to the viewport and reports whether the drop was accepted.
 * The tests then compare the document, the scene and the undo stack with what was expected.
 */
#include "DesignerFixture.h"

#include "reports/widgets/designer/panels/FieldListPanel.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace kestros::test {
namespace {

using reports::BandKind;

class FieldDrop : public DesignerTest {
protected:
    // What the field list hands a drag of one of its fields.
    std::unique_ptr<QMimeData> dragOf(const QString& field) {
        auto* list = designer->findChild<reports::FieldListPanel*>();
        QAbstractItemModel* model = list->model();
        const QModelIndex alias = model->index(0, 0);
        EXPECT_EQ(alias.data().toString(), QStringLiteral("QryReport"));
        // Fields are the children of the alias row. The caller owns the mime data returned; a
        // field that is not found records a failure and yields null, so test the pointer before
        // using it.
        for (int row = 0; row < model->rowCount(alias); ++row)
            if (model->index(row, 0, alias).data().toString() == field)
                return std::unique_ptr<QMimeData>(model->mimeData({model->index(row, 0, alias)}));
        ADD_FAILURE() << "no field " << field.toStdString();
        return nullptr;
    }

    // Enter, move and drop at `at`, or leave when the move is refused, as a
    // drag does (the application keeps the widget a drag is over until the
    // drag leaves it or drops); whether the canvas took the drop.
    bool dropAt(const QMimeData& data, QPoint at) {
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
        // sendEvent returns once the event has been handled, so the verdict on the move can be
        // read here and decides between leave and drop.
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(viewport(), &leave);
            return false;
        }
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &drop);
        return drop.isAccepted();
    }
};

TEST_F(FieldDrop, AFieldDroppedOnTheDataBandBecomesATextBoundToIt) {
    setSnap(false);
    const std::unique_ptr<QMimeData> data = dragOf(QStringLiteral("VALOR"));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), QStringLiteral("[QryReport.\"VALOR\"]"));
    const std::size_t before = layout().bands[1].objects.size();
    ASSERT_TRUE(dropAt(*data, onScreen(BandKind::MasterData, {300, 0})));
    const reports::Band& band = *designer->document().band(BandKind::MasterData);
    ASSERT_EQ(band.objects.size(), before + 1);
    const auto& text = std::get<reports::TextObject>(band.objects.back());
    EXPECT_EQ(text.name, "Memo1");
    EXPECT_EQ(text.text, "[QryReport.\"VALOR\"]");
    // The drop point is a whole pixel, so the left edge may be off by up to one pixel's worth of
    // layout units.
    EXPECT_NEAR(text.box.left, 300, 1 / pixelsPerUnit());
    EXPECT_LE(text.box.height, band.height);
    EXPECT_EQ(scene().selectedNames(), std::vector<std::string>{"Memo1"});
    undo();
    EXPECT_EQ(designer->document().band(BandKind::MasterData)->objects.size(), before);
    EXPECT_EQ(scene().objectItem("Memo1"), nullptr);
}

// Relies on snapping being on when the designer opens. Points go to the nearest multiple of 8, not
// down: 203 / 8 is about 25.4, giving 200, and 5 / 8 is about 0.6, giving 8.
TEST_F(FieldDrop, TheDropPointSnapsToTheGrid) {
    const std::unique_ptr<QMimeData> data = dragOf(QStringLiteral("DATA"));
    ASSERT_TRUE(dropAt(*data, onScreen(BandKind::PageFooter, {203, 5})));
    EXPECT_EQ(boxOf("Memo1").left, 200);
    EXPECT_EQ(boxOf("Memo1").top, 8);
    EXPECT_EQ(designer->document().placeOf("Memo1")->band, BandKind::PageFooter);
}

TEST_F(FieldDrop, OffTheBandsNothingIsTaken) {
    const std::unique_ptr<QMimeData> data = dragOf(QStringLiteral("DATA"));
    // Into the margin above the first band, and into the grey around the page.
    EXPECT_FALSE(dropAt(*data, canvas().mapFromScene(QPointF(50, 5))));
    EXPECT_FALSE(dropAt(*data, canvas().mapFromScene(scene().pageRect().bottomRight() + QPointF(10, 10))));
    // A refused drag must leave no command behind, or undo would have a step that changes nothing.
    EXPECT_EQ(designer->document().undoStack().count(), 0);
}

// The text equals what a dragged field carries, yet the canvas must refuse it: matching text alone
// does not make a field.
TEST_F(FieldDrop, PlainTextIsNoField) {
    QMimeData text;
    text.setText(QStringLiteral("[QryReport.\"VALOR\"]"));
    EXPECT_FALSE(dropAt(text, onScreen(BandKind::MasterData, {300, 5})));
}

} // namespace
} // namespace kestros::test
