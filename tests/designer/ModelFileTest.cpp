/*
 * Drives the designer's file handling from the outside: saving, opening, starting anew and
 * closing, with temporary files on disk. A test makes a change, queues the answers to the
 * questions and the file dialog, then triggers the action, which does not return until its dialog
 * has closed; answers must therefore be set up first. Results are checked in three places: the
 * files in the directory, the designer's state and the recorded messages.
 */
#include "DesignerFixture.h"

#include "reports/modelfile/ReportModelFile.h"
#include "reports/widgets/designer/commands/BandCommands.h"
#include "reports/widgets/designer/commands/PageSetupCommand.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <fstream>

namespace kestros::test {
namespace {

using kestros::Answer;
using reports::BandKind;

class ModelFiles : public DesignerTest {
protected:
    // Puts the name into the next file dialog and presses Enter; an empty
    // name presses Escape instead. (The name is set rather than typed: typing
    // opens the completer's list, which would take the Enter.)
    void answerFileDialog(const std::string& fileName) {
        // The zero timer fires in the event loop that the modal dialog starts, so this must be
        // called before the action that opens it. The name is captured by value because the lambda
        // runs after this method has returned.
        QTimer::singleShot(0, [this, fileName] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // Fails when no dialog is open as the timer fires, so do not schedule an answer for an
            // action that opens none.
            ASSERT_NE(dialog, nullptr);
            closeIfLeftOpen(dialog);
            // Read while the dialog is still up, for the test to compare after the action has
            // returned.
            sawFileTypes = dialog->nameFilters();
            if (fileName.empty()) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            // This is the object name of the line edit in Qt's own file dialog; a native dialog
            // has no such child.
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setText(QString::fromStdString(fileName));
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }

    // Nudges Field4 to the right with the arrow key. Calling it again after a save moves the field
    // further, so the layout is modified once more.
    void change() {
        scene().selectObjects({"Field4"});
        QTest::keyClick(&canvas(), Qt::Key_Right);
        ASSERT_TRUE(designer->isModified());
    }

    // Lists whatever the directory holds, folders included, in no particular order; the tests
    // compare counts.
    std::vector<std::filesystem::path> filesInDir() const {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            files.push_back(e.path());
        return files;
    }

    std::string path(const char* name) const { return (dir / name).string(); }
    QStringList sawFileTypes;
};

TEST_F(ModelFiles, SaveWithoutAFileAsksForOneInOurWordsAndWritesWhatReadsBackTheSame) {
    change();
    // The name is given without a suffix, so the file expected below shows that one was added.
    answerFileDialog(path("listagem"));
    trigger("actionSave");
    EXPECT_EQ(sawFileTypes, (QStringList{QStringLiteral("Modelos de relatório (*.fr3)"),
                                         QStringLiteral("Todos os arquivos (*.*)")}));
    const std::string saved = path("listagem.fr3"); // the suffix comes on its own
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(reports::loadReportModel(QString::fromStdString(saved)), layout());
    EXPECT_FALSE(designer->isModified());
    EXPECT_FALSE(designer->isWindowModified());
    EXPECT_EQ(designer->result().savedFile.toStdString(), saved);
    // What the designer reports as saved must be the layout on screen, since a caller has just
    // this result once the window is gone.
    EXPECT_EQ(*designer->result().savedLayout, layout());
    EXPECT_TRUE(designer->windowTitle().contains(QStringLiteral("listagem.fr3")));
}

TEST_F(ModelFiles, SaveAgainWritesTheSameFileWithoutAsking) {
    change();
    answerFileDialog(path("a.fr3"));
    trigger("actionSave");
    change();
    trigger("actionSave"); // no dialog: a second one would find no answer and fail
    EXPECT_EQ(reports::loadReportModel(QString::fromStdString(path("a.fr3"))), layout());
    EXPECT_TRUE(messages.asked.empty());
}

TEST_F(ModelFiles, ReplacingAFileIsAskedAndNoLeavesItAlone) {
    {
        // The temporary stream is destroyed at the end of the statement, so the text is on disk
        // before the dialog looks at the file.
        std::ofstream(path("old.fr3")) << "keep me";
    }
    change();
    messages.answers = {Answer::No};
    answerFileDialog(path("old.fr3"));
    trigger("actionSaveAs");
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].text, "O arquivo old.fr3 já existe. Deseja substituí-lo?");
    std::ifstream in(path("old.fr3"));
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "keep me");
    // Nothing was written after the No, so the change must still count as unsaved.
    EXPECT_TRUE(designer->isModified());
}

TEST_F(ModelFiles, ALayoutSavedAndReopenedIsShownAsItWasLeft) {
    setSnap(false);
    // Edits of every kind the file carries: a move into another band, a
    // band's height, the page, a new line.
    const QPoint from = centreOf("Caption5");
    // The drag is as long as the way from the caption's top in the header, 78, to 2 in the footer,
    // both at x 0. The caption is thus carried into the footer without moving sideways.
    drag(from, from + (onScreen(BandKind::PageFooter, {0, 2}) - onScreen(BandKind::PageHeader, {0, boxOf("Caption5").top})));
    auto& doc = designer->document();
    // Takes the old height, 20, and the new one. The fraction in 31.5 must survive the file, and
    // the added height gives the click at y 30 below a place inside the band.
    doc.undoStack().push(new reports::BandHeightCommand(doc, BandKind::MasterData, 20, 31.5));
    reports::PageSetup page = layout().page;
    page.setPaper(reports::PaperSize::A4);
    page.margins.left = 15;
    doc.undoStack().push(new reports::PageSetupCommand(doc, layout().page, page));
    trigger("actionInsertLine");
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(BandKind::MasterData, {40, 30}));
    answerFileDialog(path("edited.fr3"));
    trigger("actionSave");
    // A copy, since the designer that holds the layout is destroyed before the comparison.
    const reports::Report edited = layout();
    ASSERT_EQ(edited.page.margins.left, 15);

    // Reset first, so that the old window is gone before open builds and activates another.
    designer.reset();
    open(reports::loadReportModel(QString::fromStdString(path("edited.fr3"))),
         {QString::fromStdString(path("edited.fr3")), {}});
    EXPECT_EQ(layout(), edited);
    EXPECT_FALSE(designer->isModified());
    EXPECT_EQ(designer->document().placeOf("Caption5")->band, BandKind::PageFooter);
    // The scene must agree with the document: the caption's item has to hang on the footer's item,
    // not on the header's.
    EXPECT_EQ(item("Caption5").parentItem(), &band(BandKind::PageFooter));
    for (const reports::Band& b : edited.bands) {
        EXPECT_DOUBLE_EQ(band(b.kind).height(), b.height);
        for (const reports::ReportObject& o : b.objects) {
            reports::ObjectItem& shown = *scene().objectItem(reports::objectName(o));
            // Compares the item's position with the box after anchoring, because the stored left
            // of a centred or right-anchored object is not where it appears.
            const reports::Box placed = shown.onBand(reports::objectBox(o)); // anchored ones where they print
            EXPECT_EQ(shown.pos(), QPointF(placed.left, placed.top)) << reports::objectName(o);
        }
    }
}

struct CloseCase {
    const char* name;
    std::vector<Answer> answers; // to the question, then to nothing else
    bool typeAFileName;          // in the Save As dialog a Yes opens
    // Whether the window is gone afterwards, and below, whether closing.fr3 is then the one file
    // in the directory.
    bool closes;
    bool saves;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter through WithParamInterface, because TestWithParam would bring in a second
// Test base beside the one ModelFiles has.
class ClosingWithChanges : public ModelFiles, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingWithChanges, AsksOnceAndDoesWhatTheAnswerSays) {
    const CloseCase& c = GetParam();
    change();
    const reports::Report edited = layout();
    messages.answers.assign(c.answers.begin(), c.answers.end());
    // A file dialog follows only a Yes; scheduling an answer for No or Cancel would fail for want
    // of a dialog. The empty name stands for Escape.
    if (c.answers.front() == Answer::Yes)
        answerFileDialog(c.typeAFileName ? path("closing.fr3") : "");
    // Returns after the question and a possible file dialog are done, so the outcome can be
    // checked right away.
    designer->close();
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].text, "O modelo foi alterado. Deseja salvar as alterações?");
    EXPECT_EQ(messages.asked[0].buttons, QuestionButtons::YesNoCancel);
    EXPECT_EQ(designer->isVisible(), !c.closes);
    if (c.saves) {
        ASSERT_EQ(filesInDir().size(), 1u);
        EXPECT_EQ(reports::loadReportModel(QString::fromStdString(path("closing.fr3"))), edited);
    } else {
        EXPECT_TRUE(filesInDir().empty());
        // Without a save the layout stays modified. The expected value is true in the three cases
        // that get here: two stay open, and the third was answered with No.
        EXPECT_EQ(designer->isModified(), !c.closes || c.answers.front() == Answer::No);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ClosingWithChanges,
                         ::testing::Values(CloseCase{"YesSavesThenCloses", {Answer::Yes}, true, true, true},
                                           CloseCase{"YesButNoFileStaysOpen", {Answer::Yes}, false, false, false},
                                           CloseCase{"NoClosesWritingNothing", {Answer::No}, false, true, false},
                                           CloseCase{"CancelStaysOpen", {Answer::Cancel}, false, false, false}),
                         [](const ::testing::TestParamInfo<CloseCase>& p) { return std::string(p.param.name); });

// Escape closes the window here because nothing is selected; with the layout unchanged there is
// nothing to ask.
TEST_F(ModelFiles, ClosingWithNothingChangedAsksNothing) {
    QTest::keyClick(&canvas(), Qt::Key_Escape);
    EXPECT_FALSE(designer->isVisible());
    EXPECT_TRUE(messages.asked.empty());
}

TEST_F(ModelFiles, TheDesignerOpenedModallyLeavesTheCallersLayoutAndDiskAsTheyWere) {
    // The fixture's designer goes first, so the one opened modally below is the only one.
    designer.reset();
    const reports::Report given = listLikeLayout();
    messages.answers = {Answer::No};
    bool edited = false;
    // Scheduled before the call that blocks. Capturing by reference works because designReport
    // runs its loop inside this test, while edited is still in scope.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<reports::ReportDesigner*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        QApplication::setActiveWindow(shown);
        // Without this guard a designer that ignores Escape would hang the test. It is tied to the
        // window, so it lapses when the window is destroyed.
        QTimer::singleShot(5000, shown, [shown] {
            ADD_FAILURE() << "the designer stayed open";
            shown->done(QDialog::Rejected); // no question: it must close
        });
        shown->scene().selectObjects({"Field1", "Field2"});
        QTest::keyClick(&shown->view(), Qt::Key_Delete);
        // Noted while the designer is alive, as its document cannot be asked after it has closed.
        // It proves that there was a change to discard, without which the checks below would show
        // little.
        edited = shown->document().object("Field1") == nullptr;
        QTest::keyClick(&shown->view(), Qt::Key_Escape); // the selection is gone: the window closes
    });
    const reports::DesignerResult result = reports::designReport(given, sources, nullptr);
    EXPECT_TRUE(edited);
    EXPECT_EQ(messages.asked.size(), 1u);
    // The designer must have worked on a copy: the deletion may not reach the caller's layout, and
    // with the No there is neither a saved file nor a saved layout.
    EXPECT_EQ(given, listLikeLayout());
    EXPECT_TRUE(result.savedFile.isEmpty());
    EXPECT_FALSE(result.savedLayout);
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(ModelFiles, ABrokenFileIsReportedWhereItBreaksAndNothingIsLoaded) {
    {
        // The band with the unknown kind sits on the fourth line, after the XML declaration, the
        // root element and the page, which is the line the message must name.
        std::ofstream(path("broken.fr3")) << "<?xml version=\"1.0\"?>\n<kestros-report version=\"1\">\n  <page/>\n"
                                             "  <band kind=\"sideways\" name=\"B\" height=\"1\"/>\n</kestros-report>\n";
    }
    const reports::Report before = layout();
    answerFileDialog(path("broken.fr3"));
    trigger("actionOpen");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Error);
    EXPECT_NE(messages.shown[0].text.find("linha 4"), std::string::npos) << messages.shown[0].text;
    // A failed read must leave the open layout whole and must not take over the file's name, or a
    // later save would overwrite the broken file.
    EXPECT_EQ(layout(), before);
    EXPECT_TRUE(designer->fileName().isEmpty());
}

TEST_F(ModelFiles, AFileThatIsNotThereIsSaidSoInOurWordsAndNothingIsLoaded) {
    const reports::Report before = layout();
    answerFileDialog(path("sumiu.fr3"));
    trigger("actionOpen");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "O modelo de relatório " + path("sumiu.fr3") + " não existe.");
    EXPECT_EQ(layout(), before);
    EXPECT_TRUE(designer->fileName().isEmpty());
    // Trying to open a missing file must not create it.
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(ModelFiles, OpeningAsksAboutChangesFirstAndCancelKeepsThem) {
    change();
    // The question comes before the file dialog, so no file name is queued here; the recorded
    // count shows it was asked once.
    messages.answers = {Answer::Cancel};
    trigger("actionOpen"); // no dialog follows a Cancel
    EXPECT_TRUE(designer->isModified());
    EXPECT_EQ(messages.asked.size(), 1u);
}

TEST_F(ModelFiles, OpeningAModelShowsItWithNothingToUndo) {
    reports::Report other = listLikeLayout();
    // Without its page header the file differs plainly from the layout on screen, so the checks
    // below cannot pass on the old one.
    other.bands.erase(other.bands.begin());
    reports::saveReportModel(other, QString::fromStdString(path("other.fr3")));
    change();
    // The No lets the change go; the dialog follows and receives the name queued next.
    messages.answers = {Answer::No};
    answerFileDialog(path("other.fr3"));
    trigger("actionOpen");
    EXPECT_EQ(layout(), other);
    EXPECT_EQ(scene().bandItem(BandKind::PageHeader), nullptr);
    // The change made a command on the stack. It must not outlive the layout it belonged to, or
    // undo would apply it to the opened one.
    EXPECT_EQ(designer->document().undoStack().count(), 0);
    EXPECT_FALSE(designer->isModified());
}

TEST_F(ModelFiles, NewGivesABlankLayoutOverTheDataAlias) {
    // Nothing has been changed yet, so no question has to be answered first.
    trigger("actionNew");
    ASSERT_EQ(layout().bands.size(), 3u);
    // The blank data band is bound to the alias found in the sources, so it has data from the
    // start.
    EXPECT_EQ(designer->document().band(BandKind::MasterData)->dataAlias, "QryReport");
    EXPECT_TRUE(layout().bands[0].objects.empty());
    EXPECT_TRUE(designer->fileName().isEmpty());
}

TEST_F(ModelFiles, AFileThatCannotBeWrittenIsReportedAndTheChangesStay) {
    change();
    // A folder where the file would go: nothing can be written there, even
    // by root.
    std::filesystem::create_directory(dir / "taken.fr3");
    // Called directly, past the file dialog, so the failure to write is the one thing under test.
    EXPECT_FALSE(designer->files().saveTo(QString::fromStdString(path("taken.fr3"))));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Error);
    EXPECT_TRUE(designer->isModified());
    // The result must not name a file that was not written, since the caller would take it for
    // saved.
    EXPECT_TRUE(designer->result().savedFile.isEmpty());
}

} // namespace
} // namespace kestros::test
