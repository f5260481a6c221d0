/*
 * Drives the designer's properties panel, band actions and settings dialogs with keys and clicks,
 * then compares the document, the scene and the widgets. A panel test selects an object, finds the
 * visible editor by its object name, types into it and commits with Enter or by moving the focus.
 * Dialog tests queue their answers before the action that opens the dialog, because that action
 * does not return until the dialog closes. Undo counts and comparison with a fresh listLikeLayout
 * show how many steps an edit made and that undoing them restores the layout.
 */
#include "DesignerFixture.h"

#include "reports/widgets/designer/panels/PropertiesPanel.h"
#include "support/LabelBuddies.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

namespace kestros::test {
namespace {

using reports::BandKind;
using reports::Box;
using reports::TextObject;

// Adds to the open designer a way to reach the panel's editors and to answer modal dialogs.
class Panels : public DesignerTest {
protected:
    template <typename W>
    W* field(const char* name) {
        auto* panel = designer->findChild<reports::PropertiesPanel*>();
        // Several widgets of the panel can carry the same name, so hidden ones are passed over and
        // the first visible match is taken.
        for (W* w : panel->findChildren<W*>(QString::fromLatin1(name)))
            if (w->isVisible())
                return w;
        ADD_FAILURE() << "no visible " << name;
        return nullptr;
    }
    const TextObject& text(const char* name) { return std::get<TextObject>(*designer->document().object(name)); }

    // Replaces what a box holds with typed keys and presses Enter.
    void type(QWidget* w, const QString& keys) {
        w->setFocus();
        // Selecting everything first makes the keys replace the old value; without it they would
        // be inserted beside it.
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, keys);
        QTest::keyClick(w, Qt::Key_Return);
    }

    // Runs `act` on the next modal dialog once it shows.
    void onDialog(std::function<void(QDialog&)> act) {
        // Must be called before the dialog is opened. The zero timer waits for the next turn of an
        // event loop, which is the dialog's own once it runs modally, so the answers are given
        // while the opening call is still blocked.
        QTimer::singleShot(0, [act = std::move(act)] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Armed before the answers run, so a dialog they leave open, or an assertion that ends
            // them early, cannot block the test for good.
            closeIfLeftOpen(dialog);
            act(*dialog);
        });
    }
};

TEST_F(Panels, ShowTheSelectedObjectAndFollowItsUndo) {
    scene().selectObjects({"Field5"});
    EXPECT_EQ(field<QLineEdit>("objectName")->text(), QStringLiteral("Field5"));
    // Field5 starts at 260: the four columns before it are 70, 60, 60 and 50 wide, with a gap of 5
    // after each.
    QDoubleSpinBox* left = field<QDoubleSpinBox>("objectLeft");
    EXPECT_EQ(left->value(), boxOf("Field5").left);
    type(left, QLocale().toString(321.5)); // as the workstation writes numbers
    EXPECT_EQ(boxOf("Field5").left, 321.5);
    EXPECT_EQ(item("Field5").pos().x(), 321.5);
    EXPECT_EQ(designer->document().undoStack().count(), 1);
    undo();
    EXPECT_EQ(left->value(), boxOf("Field5").left);
    // Moved with the keys, it shows where it went.
    const double before = boxOf("Field5").left;
    canvas().setFocus();
    QTest::keyClick(&canvas(), Qt::Key_Right);
    // Makes sure the key moved the object; otherwise the comparison below would pass on an
    // unchanged value.
    ASSERT_NE(boxOf("Field5").left, before);
    EXPECT_EQ(field<QDoubleSpinBox>("objectLeft")->value(), boxOf("Field5").left);
    scene().selectObjects({"Field5", "Field6"});
    auto* panel = designer->findChild<reports::PropertiesPanel*>();
    bool saysTwo = false;
    // Labels of hidden pages stay children of the panel, so a matching text counts only when it is
    // visible.
    for (QLabel* l : panel->findChildren<QLabel*>())
        saysTwo = saysTwo || (l->isVisible() && l->text() == QStringLiteral("2 objetos selecionados"));
    EXPECT_TRUE(saysTwo);
}

TEST_F(Panels, EveryLabelIsTiedToItsField) {
    scene().selectObjects({"Field5"});
    auto* panel = designer->findChild<reports::PropertiesPanel*>();
    EXPECT_EQ(test::labelsWithoutBuddy(*panel), std::vector<std::string>{});
}

TEST_F(Panels, ATextTypedIsOneStepWhenTheFocusLeaves) {
    scene().selectObjects({"Caption1"});
    auto* edit = field<QPlainTextEdit>("objectText");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral(" [Page#]"));
    // Typing alone leaves the document untouched. The eight characters are written when the focus
    // goes to the canvas, which is why they make one undo step and not eight.
    EXPECT_EQ(text("Caption1").text, "DATA"); // not yet
    canvas().setFocus();
    EXPECT_EQ(text("Caption1").text, "DATA [Page#]");
    EXPECT_EQ(designer->document().undoStack().count(), 1);
    undo();
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("DATA"));
}

// The canvas as the screen shows it around one object: what was last painted
// there, not a fresh drawing, so an edit the canvas missed shows as it was.
QImage canvasAround(reports::DesignView& view, const reports::ObjectItem& item) {
    QTest::qWait(20); // the repaints due
    // The item's scene rectangle becomes a polygon in the viewport; its bounding rectangle is
    // widened by two pixels a side to take in edges drawn just outside.
    const QRect area = view.mapFromScene(item.sceneBoundingRect()).boundingRect().adjusted(-2, -2, 2, 2);
    // The grab takes coordinates relative to the window, so the viewport's own offset in it has to
    // be added.
    const QPoint atWindow = view.viewport()->mapTo(view.window(), area.topLeft());
    return view.screen()
        ->grabWindow(view.window()->winId(), atWindow.x(), atWindow.y(), area.width(), area.height())
        .toImage();
}

TEST_F(Panels, TheCanvasShowsATextEditedInThePanelWholeAsItPrints) {
    // The title prints as wide as its text, centred on the band.
    scene().selectObjects({"Title"});
    const QImage before = canvasAround(canvas(), item("Title"));
    auto* edit = field<QPlainTextEdit>("objectText");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("Extrato de Kestros de todos os favorecidos do periodo"));
    canvas().setFocus();
    ASSERT_EQ(text("Title").text, "Extrato de Kestros de todos os favorecidos do periodo");
    // An autoWidth text is measured when drawn, so editing it must not write the measured width
    // back to the document.
    EXPECT_DOUBLE_EQ(boxOf("Title").width, 200) << "the stored box is the one it was made with";

    const reports::ObjectItem& title = item("Title");
    const double drawn = title.shape().boundingRect().width();
    EXPECT_GT(drawn, 300) << "the whole new text, not the old text's box";
    // The title is anchored to the band's centre, so its left edge has to move left as the text
    // grows; half a unit is allowed for rounding.
    EXPECT_NEAR(title.pos().x() + drawn / 2, band(reports::BandKind::PageHeader).width() / 2, 0.5);
    const QImage edited = canvasAround(canvas(), item("Title"));
    EXPECT_NE(edited, before);
    undo();
    EXPECT_LT(item("Title").shape().boundingRect().width(), 100) << "\"Kestros\" again";
}

TEST_F(Panels, ATextStillBeingTypedIsKeptWhenAnotherObjectIsChosen) {
    scene().selectObjects({"Caption1"});
    auto* edit = field<QPlainTextEdit>("objectText");
    edit->setFocus();
    // The cursor has not been moved from the start of the text, so the keys go in front of DATA.
    QTest::keyClicks(edit, QStringLiteral("Dia "));
    // One click both takes the focus from the box and changes the selection. The pending text must
    // reach Caption1, for which it was typed, and not the newly selected Field3.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centreOf("Field3"));
    EXPECT_EQ(text("Caption1").text, "Dia DATA");
    EXPECT_EQ(field<QLineEdit>("objectName")->text(), QStringLiteral("Field3"));
}

TEST_F(Panels, EditingKeysInABoxStayInTheBox) {
    scene().selectObjects({"Caption1"});
    auto* edit = field<QPlainTextEdit>("objectText");
    edit->setFocus();
    // With the cursor at the start, Delete removes the D and leaves ATA, the text that the copy
    // below must find.
    QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);                 // a letter, not the object
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier); // the text, not every object
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("ATA"));
    EXPECT_NE(designer->document().object("Caption1"), nullptr);
    EXPECT_EQ(scene().selectedNames(), std::vector<std::string>{"Caption1"});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ATA"));
    // Selecting and copying change no text, so one undo in the box brings the deleted letter back.
    // The document's stack stays at zero because nothing has been committed.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier); // the box's own undo
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("DATA"));
    EXPECT_EQ(designer->document().undoStack().count(), 0);
}

TEST_F(Panels, ANameInUseIsRefusedWithAWord) {
    scene().selectObjects({"Field1"});
    type(field<QLineEdit>("objectName"), QStringLiteral("Field2"));
    // Fatal, because the next line reads the first message.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "O nome Field2 já está em uso.");
    EXPECT_NE(designer->document().object("Field1"), nullptr);
    // The refused name must not linger in the box: it shows the object's real name again, and the
    // same box then accepts a free one.
    EXPECT_EQ(field<QLineEdit>("objectName")->text(), QStringLiteral("Field1"));
    type(field<QLineEdit>("objectName"), QStringLiteral("Data"));
    EXPECT_NE(designer->document().object("Data"), nullptr);
    // The selection is read by name, so it has to follow the rename.
    EXPECT_EQ(scene().selectedNames(), std::vector<std::string>{"Data"});
}

TEST_F(Panels, FontAlignmentFrameAndFormatEachBecomeTheObjectsOwn) {
    scene().selectObjects({"Field6"});
    QTest::mouseClick(field<QCheckBox>("fontBold"), Qt::LeftButton);
    // The field had no font of its own. Setting one attribute creates it, and the family is taken
    // from the layout's default so that the rest looks as before.
    ASSERT_TRUE(text("Field6").font);
    EXPECT_TRUE(text("Field6").font->bold);
    EXPECT_EQ(text("Field6").font->family, layout().defaultFont.family);

    QComboBox* align = field<QComboBox>("horizontalAlignment");
    align->setFocus();
    // Field6 stands in the VALOR column, whose width of 90 makes the layout align it to the right;
    // that is where the key starts from.
    QTest::keyClick(align, Qt::Key_Down); // from Direita to Centro
    EXPECT_EQ(text("Field6").hAlign, reports::HAlign::Center);

    QTest::mouseClick(field<QCheckBox>("frameTop"), Qt::LeftButton);
    ASSERT_TRUE(text("Field6").frame);
    EXPECT_TRUE(text("Field6").frame->top.visible);
    // Turning one side on creates the frame, and the sides not chosen must stay off in it.
    EXPECT_FALSE(text("Field6").frame->bottom.visible);

    QComboBox* kind = field<QComboBox>("formatKind");
    kind->setFocus();
    QTest::keyClick(kind, Qt::Key_Down);
    EXPECT_EQ(text("Field6").format.kind, reports::FormatKind::Number);
    QComboBox* pattern = field<QComboBox>("formatPattern");
    // The pattern box is an editable combo, so the keys go to its inner line edit.
    type(pattern->lineEdit(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(text("Field6").format.pattern, "#,##0.00");

    QDoubleSpinBox* size = field<QDoubleSpinBox>("fontSize");
    type(size, QStringLiteral("12"));
    // The size box and the document count in different units: 12 typed is 16 stored, a factor of
    // 4/3.
    EXPECT_DOUBLE_EQ(text("Field6").font->size, 16);

    // One step each for bold, alignment, frame, format kind, pattern and size. After six undos the
    // layout must equal a fresh one, so the font and frame created above have to be gone too, not
    // merely reset.
    EXPECT_EQ(designer->document().undoStack().count(), 6);
    for (int i = 0; i < 6; ++i)
        undo();
    EXPECT_EQ(layout(), listLikeLayout());
}

TEST_F(Panels, ALineShowsItsOwnProperties) {
    trigger("actionInsertLine");
    // The action only picks the tool; the click places the line, halfway down the footer's height
    // of 20. The new line must be selected at once, since its width box is used without selecting
    // it.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(BandKind::PageFooter, {300, 10}));
    type(field<QDoubleSpinBox>("lineWidth"), QLocale().toString(2.5));
    EXPECT_EQ(std::get<reports::LineObject>(*designer->document().object("Line1")).lineWidth, 2.5);
}

TEST_F(Panels, DoubleClickingATextPutsTheCursorInItsText) {
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, centreOf("Caption2"));
    // The first click of the pair selects the caption and fills the panel; the double click then
    // has to move the focus from the canvas to the text box.
    EXPECT_EQ(QApplication::focusWidget(), field<QPlainTextEdit>("objectText"));
    EXPECT_EQ(field<QLineEdit>("objectName")->text(), QStringLiteral("Caption2"));
}

TEST_F(Panels, BandsComeAndGoInPrintingOrder) {
    auto* add = designer->findChild<QAction*>(QStringLiteral("actionAddBand-report-summary"));
    auto* addHeader = designer->findChild<QAction*>(QStringLiteral("actionAddBand-page-header"));
    // A kind already in the layout cannot be added again, so its action is disabled until that
    // band is removed.
    EXPECT_FALSE(addHeader->isEnabled());
    add->trigger();
    ASSERT_NE(scene().bandItem(BandKind::ReportSummary), nullptr);
    // Scene y grows downwards, so the summary must land after the data and before the page footer,
    // though it was added last.
    EXPECT_GT(band(BandKind::ReportSummary).scenePos().y(), band(BandKind::MasterData).scenePos().y());
    EXPECT_LT(band(BandKind::ReportSummary).scenePos().y(), band(BandKind::PageFooter).scenePos().y());
    EXPECT_FALSE(add->isEnabled());
    trigger("actionRemoveBand-page-header");
    EXPECT_EQ(scene().bandItem(BandKind::PageHeader), nullptr);
    // Removing a band takes its objects along, and undoing the removal has to bring them back.
    EXPECT_EQ(scene().objectItem("Caption1"), nullptr);
    EXPECT_TRUE(addHeader->isEnabled());
    // The first undo restores the page header, the second takes the summary away.
    undo();
    undo();
    EXPECT_EQ(layout(), listLikeLayout());
    EXPECT_NE(scene().objectItem("Caption1"), nullptr);
}

TEST_F(Panels, PageSetupChangesThePaperAndTheBandsFollow) {
    const double wide = band(BandKind::MasterData).width();
    onDialog([](QDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("CPapel"))->setCurrentIndex(0); // A4
        QTest::mouseClick(d.findChild<QRadioButton*>(QStringLiteral("RRetrato")), Qt::LeftButton);
        auto* left = d.findChild<QDoubleSpinBox*>(QStringLiteral("EMargemEsquerda"));
        left->setFocus();
        QTest::keyClick(left, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(left, QStringLiteral("20"));
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    trigger("actionPageSetup");
    EXPECT_EQ(layout().page.paper, reports::PaperSize::A4);
    EXPECT_EQ(layout().page.orientation, reports::Orientation::Portrait);
    EXPECT_EQ(layout().page.margins.left, 20);
    // The answers did not touch the top margin, so it must come through the dialog unchanged.
    EXPECT_EQ(layout().page.margins.top, 10);
    // The layout gives the data band no width of its own, so it follows the printable width of the
    // page.
    EXPECT_DOUBLE_EQ(band(BandKind::MasterData).width(), layout().page.printableWidth());
    EXPECT_LT(band(BandKind::MasterData).width(), wide);
    undo();
    EXPECT_EQ(layout().page, listLikeLayout().page);
    EXPECT_DOUBLE_EQ(band(BandKind::MasterData).width(), wide);
}

TEST_F(Panels, PageSetupLeftAsItWasChangesNothing) {
    reports::Report odd = listLikeLayout();
    odd.page.margins.left = 12.345; // more digits than the dialog shows
    // Destroys the first designer before the second is built, so that two windows never compete
    // for activation and focus.
    designer.reset();
    open(odd);
    onDialog([](QDialog& d) {
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    trigger("actionPageSetup");
    // Writing back the number as displayed would round the margin and mark the report as modified,
    // so a box left alone must keep the stored value.
    EXPECT_EQ(layout().page.margins.left, 12.345);
    EXPECT_FALSE(designer->isModified());
}

TEST_F(Panels, MarginsThatLeaveNoRoomAreRefusedAndTheDialogStays) {
    bool stayed = false;
    onDialog([&](QDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("CPapel"))->setCurrentIndex(2); // A5, 148 mm
        QTest::mouseClick(d.findChild<QRadioButton*>(QStringLiteral("RRetrato")), Qt::LeftButton);
        d.findChild<QDoubleSpinBox*>(QStringLiteral("EMargemEsquerda"))->setValue(100);
        // On a 148 mm wide sheet, margins of 100 and 40 leave 8 mm, which is refused although it
        // is more than nothing.
        d.findChild<QDoubleSpinBox*>(QStringLiteral("EMargemDireita"))->setValue(40);
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // Read between the two clicks, since Cancel closes the dialog. The captured flag outlives
        // this code because the trigger below waits for the dialog.
        stayed = d.isVisible();
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    trigger("actionPageSetup");
    EXPECT_TRUE(stayed);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "As margens não deixam espaço para o relatório no papel.");
    EXPECT_EQ(designer->document().undoStack().count(), 0);
}

TEST_F(Panels, DoubleClickingABandOpensItsSettings) {
    onDialog([](QDialog& d) {
        auto* alias = d.findChild<QComboBox*>(QStringLiteral("bandData"));
        ASSERT_NE(alias, nullptr);
        // This alias is not among the registered sources; the box is editable and must accept it
        // as typed.
        alias->setEditText(QStringLiteral("Outro"));
        auto* height = d.findChild<QDoubleSpinBox*>(QStringLiteral("bandHeight"));
        height->setValue(25);
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // On the strip that names the band, above its area.
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, onScreen(BandKind::MasterData, {900, -8}));
    EXPECT_EQ(designer->document().band(BandKind::MasterData)->dataAlias, "Outro");
    EXPECT_EQ(designer->document().band(BandKind::MasterData)->height, 25);
    // Alias and height were changed together in one dialog, so they must be undone together.
    EXPECT_EQ(designer->document().undoStack().count(), 1);
    undo();
    EXPECT_EQ(layout(), listLikeLayout());
}

} // namespace
} // namespace kestros::test
