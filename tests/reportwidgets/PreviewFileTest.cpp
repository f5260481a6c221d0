// The preview's file actions, through their dialogs as a user fills them:
// export with its options, the quick export, save and open of a prepared
// report; and the page set-up, the preview's options and the edit hook.
#include "ExternalReaders.h"
#include "PreviewDriver.h"
#include "support/LabelBuddies.h"

#include "reports/widgets/ExportFolder.h"
#include "reports/widgets/ExportOptionsDialog.h"
#include "reports/widgets/PageSetupDialog.h"
#include "reports/widgets/PageView.h"
#include "reports/widgets/PreviewToolsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace kestros::test {
namespace {

// Drives the preview's file actions and option dialogs by clicks and checks the files, messages
// and pages that result. A test first arms an answer with whenDialogOpens and only then triggers
// the action, because a modal dialog keeps the click from returning until it is closed. Exports,
// saving and opening run as tasks, so the test then waits until the task has ended and its result,
// a file or an error, is there. Closing the window and calling open() again keeps the same
// session, which is how remembered settings are tested. Two tests build dialogs alone, without a
// preview.
QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Searches all descendants by type and object name, and throws on a miss so that the failure names
// the missing control instead of ending in a null dereference.
template <typename W> W& child(QWidget& parent, const char* name) {
    W* w = parent.findChild<W*>(QString::fromUtf8(name));
    if (!w)
        throw std::runtime_error(std::string("no control ") + name);
    return *w;
}

// Names the file in a file dialog and accepts it. selectFile leaves the name
// box alone while that box has the focus, and it has it once the dialog is
// active, which a loaded machine reaches before the answer comes: the dialog
// then accepts its own proposal instead. So the box is filled directly.
void chooseFile(QFileDialog& dialog, const std::filesystem::path& file) {
    dialog.selectFile(q(file));
    // The box belongs to Qt's own file dialog; where it is not found, the name given to selectFile
    // stands.
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(q(file));
    // QFileDialog makes accept() protected while QDialog has it public. The cast gets past that,
    // and as the method is virtual, the file dialog's own accept() still runs.
    static_cast<QDialog&>(dialog).accept();
}

void pressOk(QDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// Uses the base's default of 120 rows. On A4 portrait they fall on three pages: 48 under the
// title, 52 on the second and 20 with the summary on the third.
class PreviewFileTest : public PreviewTestBase {
protected:
    // Picks an entry of the export button's menu, as a click would.
    void chooseExport(const char* suffix) {
        // The entry's object name is "Exportar_" and the suffix, such as "Exportar_jpg". It is
        // triggered without opening the menu, and the dialog opens inside trigger(), so its answer
        // must be armed before. A failed ASSERT leaves only this helper; the calling test goes on.
        auto& button = control<QToolButton>("BtExportar");
        QAction* entry = button.menu()->findChild<QAction*>(QStringLiteral("Exportar_") + QString::fromUtf8(suffix));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
    }
    // Tells only that no task is running now, not that one has run. Tests therefore pair it with
    // the expected file or error; the file alone would not do either, as it may exist before it is
    // fully written.
    bool taskDone() const { return !window_->task().running(); }
    // Only arms the answer; the caller opens the dialog afterwards. The values are captured by
    // copy because the answer runs after this function has returned. Pages count from 1, and a dpi
    // of 0 leaves the dialog's resolution as it is.
    void fillExportDialog(const std::filesystem::path& file, int from, int to, int dpi = 0) {
        whenDialogOpens<reports::ExportOptionsDialog>([=](reports::ExportOptionsDialog& d) {
            QLineEdit& name = child<QLineEdit>(d, "EArquivo");
            name.selectAll();
            typeInto(name, q(file));
            // Clicks near the top left corner, on the radio button itself: the default is the
            // widget's centre, which can lie beyond the text of a stretched button, where a click
            // does nothing.
            QTest::mouseClick(&child<QRadioButton>(d, "RIntervalo"), Qt::LeftButton, {}, QPoint(4, 4));
            child<QSpinBox>(d, "EDe").setValue(from);
            child<QSpinBox>(d, "EAte").setValue(to);
            if (dpi)
                child<QSpinBox>(d, "EResolucao").setValue(dpi);
            pressOk(d);
        });
    }
};

TEST_F(PreviewFileTest, ExportThroughItsDialogThenTheQuickExportRepeatsItInOneClick) {
    open();
    const auto pdf = dir_ / "extrato.pdf";
    // The first quick export asks where, as the format was never exported.
    fillExportDialog(dir_ / "extrato", 2, 3);
    click("BtExportacaoRapida");
    ASSERT_TRUE(waitFor([this] { return taskDone() && std::filesystem::exists(dir_ / "extrato.pdf"); }));
    EXPECT_EQ(pdfPageCount(pdf), 2) << "pages 2 and 3";
    EXPECT_EQ(pdfText(pdf).find("Extrato de Kestros"), std::string::npos) << "the title is on page 1 only";
    // Page 1 ends after 48 rows, so row 49 is in the file only if page 2 was exported.
    EXPECT_NE(pdfText(pdf).find(rowHistory(49)), std::string::npos);

    // Removed so that its return proves that the second export wrote it.
    std::filesystem::remove(pdf);
    click("BtExportacaoRapida"); // no dialog now: a dialog would never close
    ASSERT_TRUE(waitFor([&] { return taskDone() && std::filesystem::exists(pdf); }));
    EXPECT_EQ(pdfPageCount(pdf), 2) << "the last settings again";
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// An export that has something to tell (a workbook that went on to further
// sheets) says it in the status line when it ends.
TEST_F(PreviewFileTest, WhatAnExportNotesIsSaidWhenItEnds) {
    open();
    // Runs a task of the test's own in place of an export, with no dialog or file, so that the
    // note is known exactly. runTask returning true is what says the task was accepted.
    ASSERT_TRUE(window_->runTask(QStringLiteral("Exportando..."), [](reports::ExportProgress& progress) {
        progress.note("O relatório continua na planilha \"Extrato (2)\".");
        return reports::ExportResult::Written;
    }));
    ASSERT_TRUE(waitFor([this] { return taskDone(); }));
    EXPECT_EQ(labelText("LSituacao"), "Pronto. O relatório continua na planilha \"Extrato (2)\".");

    // This task notes nothing, so a note left over from the first would show in the status line.
    ASSERT_TRUE(window_->runTask(QStringLiteral("Exportando..."),
                                 [](reports::ExportProgress&) { return reports::ExportResult::Written; }));
    ASSERT_TRUE(waitFor([this] { return taskDone(); }));
    EXPECT_EQ(labelText("LSituacao"), "Pronto.") << "a note is said once";
}

TEST_F(PreviewFileTest, ExportOfImagesTakesItsResolutionFromTheDialog) {
    open();
    fillExportDialog(dir_ / "pagina.jpg", 1, 1, 60);
    chooseExport("jpg");
    // Images go to one file per page, with the page number put before the suffix: pagina.jpg
    // becomes pagina-1.jpg.
    const auto file = dir_ / "pagina-1.jpg";
    ASSERT_TRUE(waitFor([&] { return taskDone() && std::filesystem::exists(file); }));
    const QImage image(q(file));
    // 210 mm / 25.4 * 60 is 496.06 and 297 mm / 25.4 * 60 is 701.57, rounded to 496 by 702 pixels.
    EXPECT_EQ(image.size(), QSize(496, 702)) << "A4 at 60 dpi";
    EXPECT_FALSE(std::filesystem::exists(dir_ / "pagina-2.jpg"));
}

TEST_F(PreviewFileTest, TiffExportTakesItsCompressionFromTheDialog) {
    open();
    const auto file = dir_ / "paginas.tif";
    std::string offered;
    // Capturing by reference works here because chooseExport returns only after the dialog was
    // answered. The compression on offer is read before the choice replaces it.
    whenDialogOpens<reports::ExportOptionsDialog>([&](reports::ExportOptionsDialog& d) {
        QLineEdit& name = child<QLineEdit>(d, "EArquivo");
        name.selectAll();
        typeInto(name, q(file));
        child<QSpinBox>(d, "EResolucao").setValue(50);
        auto& compression = child<QComboBox>(d, "CCompressao");
        offered = compression.currentText().toStdString();
        compression.setCurrentIndex(compression.findText(QStringLiteral("Deflate"), Qt::MatchStartsWith));
        pressOk(d);
    });
    chooseExport("tif");
    ASSERT_TRUE(waitFor([&] { return taskDone() && std::filesystem::exists(file); }));
    EXPECT_EQ(offered.rfind("Automática (CCITT Grupo 4", 0), 0u) << offered;
    // Needs the tiffinfo program. It reads the compression from the written file and reports each
    // page, so a page still in CCITT would be found too.
    const ProgramRun info = runProgram(QStringLiteral("tiffinfo"), {q(file)});
    EXPECT_NE(info.out.find("Compression Scheme: AdobeDeflate"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find("CCITT"), std::string::npos) << info.out;
}

TEST_F(PreviewFileTest, AnExportThatFailsReachesTheErrorHandler) {
    open();
    // A folder where the file should go: no user, not even root, writes it.
    std::filesystem::create_directory(dir_ / "extrato.rtf");
    fillExportDialog(dir_ / "extrato.rtf", 1, 3);
    chooseExport("rtf");
    ASSERT_TRUE(waitFor([this] { return taskDone() && !errors_.empty(); }));
    EXPECT_NE(errors_[0].find("Não foi possível criar o arquivo"), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[0].find("extrato.rtf"), std::string::npos) << errors_[0];
    // The system's reason for the failure would be "Is a directory"; the user's message must not
    // carry that text over.
    EXPECT_EQ(errors_[0].find("directory"), std::string::npos) << "the system's English: " << errors_[0];
}

// The user's folders for one test: a home of its own, with or without a
// documents folder, and its own settings, put back afterwards.
class UserFolders {
public:
    // Members are initialised in order of declaration: dir_ first, as home() needs it, then the
    // old values, before the body replaces them. The environment belongs to the whole process, so
    // without the destructor later tests would run with these folders.
    UserFolders() : oldHome_(saved("HOME")), oldConfig_(saved("XDG_CONFIG_HOME")) {
        std::filesystem::create_directories(home());
        ::setenv("HOME", home().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }
    ~UserFolders() {
        restore("HOME", oldHome_);
        restore("XDG_CONFIG_HOME", oldConfig_);
    }
    std::filesystem::path home() const { return dir_ / "home"; }

private:
    // Copies the value, since the pointer from getenv may not survive the setenv that follows.
    // nullopt marks a variable that was not set, which restore then unsets again instead of
    // leaving it empty.
    static std::optional<std::string> saved(const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    TempDir dir_;
    std::optional<std::string> oldHome_, oldConfig_;
};

TEST_F(PreviewFileTest, ExportsStartInTheDocumentsFolderElseHomeThenWhereTheUserLastExported) {
    const UserFolders user;
    EXPECT_EQ(reports::startingFolder(), q(user.home())) << "no documents folder: home";
    std::filesystem::create_directory(user.home() / "Documents");
    EXPECT_EQ(reports::startingFolder(), q(user.home() / "Documents"));

    open();
    QString proposed;
    // Notes the name the dialog proposes before overwriting it, then exports to the given file,
    // which makes that file's folder the last one used.
    const auto exportTo = [&](const std::filesystem::path& file) {
        whenDialogOpens<reports::ExportOptionsDialog>([&](reports::ExportOptionsDialog& d) {
            QLineEdit& name = child<QLineEdit>(d, "EArquivo");
            proposed = name.text();
            name.setText(q(file));
            pressOk(d);
        });
        chooseExport("txt");
        ASSERT_TRUE(waitFor([&] { return taskDone() && std::filesystem::exists(file); }));
    };
    exportTo(dir_ / "extrato.txt");
    EXPECT_EQ(proposed, q(user.home() / "Documents" / "Extrato.txt"));
    EXPECT_TRUE(errors_.empty()) << errors_.front();

    // Another preview, as after closing the window: the folder is remembered.
    window_.reset();
    // The session outlives the window and holds the last exports itself. With those cleared, the
    // proposed folder can only come from the stored settings.
    session_.previewSettings().lastExport.clear();
    open();
    EXPECT_EQ(reports::startingFolder(), q(dir_.path()));
    exportTo(dir_ / "de-novo.txt");
    EXPECT_EQ(proposed, q(dir_ / "Extrato.txt"));
    // The config folder lies beside home in the temporary folder, so this shows that the settings
    // were written there and not to the real user's.
    EXPECT_TRUE(std::filesystem::exists(user.home().parent_path() / "config" / "QNV" / "QNV" / "Config" /
                                        "Relatorios.ini"));
}

// A suffix of the format is kept as typed, capitals included. Any other ending counts as part of
// the name and is not replaced: extrato.png exported as TIFF becomes extrato.png.tif.
TEST(ExportOptions, ANameKeepsASuffixOfItsFormatAndOtherwiseGetsTheUsualOne) {
    const auto exporters = reports::makeExporters();
    const auto exporterOf = [&](reports::ExportFormat f) -> const reports::Exporter& {
        for (const auto& e : exporters)
            if (e->format() == f)
                return *e;
        throw std::runtime_error("no exporter");
    };
    using F = reports::ExportFormat;
    const struct {
        F format;
        const char* typed;
        const char* written;
    } cases[] = {
        {F::Tiff, "/tmp/extrato.tiff", "/tmp/extrato.tiff"}, {F::Tiff, "/tmp/extrato.TIF", "/tmp/extrato.TIF"},
        {F::Tiff, "/tmp/extrato", "/tmp/extrato.tif"},       {F::Tiff, "/tmp/extrato.png", "/tmp/extrato.png.tif"},
        {F::Jpeg, "/tmp/pagina.jpeg", "/tmp/pagina.jpeg"},   {F::Jpeg, "/tmp/pagina.jpg", "/tmp/pagina.jpg"},
        {F::Html, "/tmp/extrato.htm", "/tmp/extrato.htm"},   {F::Html, "/tmp/extrato", "/tmp/extrato.html"},
        {F::Pdf, "/tmp/extrato.PDF", "/tmp/extrato.PDF"},    {F::Pdf, "/tmp/extrato.tiff", "/tmp/extrato.tiff.pdf"},
    };
    for (const auto& c : cases) {
        reports::ExportOptionsDialog dialog(exporterOf(c.format), {}, 0, 3);
        child<QLineEdit>(dialog, "EArquivo").setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.options().fileName.toStdString(), c.written) << c.typed;
        EXPECT_EQ(labelsWithoutBuddy(dialog), std::vector<std::string>{}) << c.typed;
    }
}

TEST(PreviewDialogs, EveryLabelIsTiedToItsField) {
    const reports::PageSetupDialog pageSetup(reports::PageSetup{});
    EXPECT_EQ(labelsWithoutBuddy(pageSetup), std::vector<std::string>{});
    const reports::PreviewToolsDialog tools(reports::PreviewSettings{});
    EXPECT_EQ(labelsWithoutBuddy(tools), std::vector<std::string>{});
}

TEST_F(PreviewFileTest, ASavedReportOpensAgainWithItsPages) {
    open();
    const auto file = dir_ / "guardado.kpr";
    whenDialogOpens<QFileDialog>([&](QFileDialog& d) { chooseFile(d, file); });
    click("BtSalvar");
    ASSERT_TRUE(waitFor([&] { return taskDone() && std::filesystem::exists(file); }));

    // Another report shows, then the saved one is opened in its place.
    reports::setObjectText(session_.layout(), "Memo1", "Outro relatório");
    // Prepared again with another title, so that finding "Extrato de Kestros" later proves that
    // the page came from the file and not from the session's layout.
    window_->startPreparing();
    ASSERT_TRUE(waitFor([this] { return prepared(); }));
    whenDialogOpens<QFileDialog>([&](QFileDialog& d) { chooseFile(d, file); });
    click("BtAbrir");
    ASSERT_TRUE(waitFor([this] { return taskDone() && window_->showsFile(); }));
    ASSERT_EQ(window_->pageCount(), 3u);
    const reports::PageContent first = window_->report()->pageContent(0);
    EXPECT_EQ(window_->report()->text(first, reports::ItemRef{0, 0, 0}), "Extrato de Kestros");
    EXPECT_EQ(labelText("LPagina"), "Página 1 de 3");
    EXPECT_FALSE(action("BtConfigurarPagina").isEnabled()) << "an opened file has no layout to set up";
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PreviewFileTest, AFileThatIsNoPreparedReportIsRefusedAndTheShownOneStays) {
    open();
    // The name has the right suffix, so the refusal has to come from reading the content.
    const auto file = dir_ / "texto.kpr";
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fputs("isto não é um relatório", f);
    std::fclose(f);
    whenDialogOpens<QFileDialog>([&](QFileDialog& d) { chooseFile(d, file); });
    click("BtAbrir");
    ASSERT_TRUE(waitFor([this] { return taskDone() && !errors_.empty(); }));
    EXPECT_NE(errors_[0].find("não é um relatório preparado"), std::string::npos) << errors_[0];
    EXPECT_FALSE(window_->showsFile());
    EXPECT_EQ(window_->pageCount(), 3u);
}

TEST_F(PreviewFileTest, PageSetupPreparesTheReportAgainOnTheNewPaper) {
    open();
    whenDialogOpens<reports::PageSetupDialog>([](reports::PageSetupDialog& d) {
        QComboBox& paper = child<QComboBox>(d, "CPapel");
        paper.setCurrentIndex(paper.findText(QStringLiteral("Carta"), Qt::MatchStartsWith));
        QTest::mouseClick(&child<QRadioButton>(d, "RPaisagem"), Qt::LeftButton, {}, QPoint(4, 4));
        child<QDoubleSpinBox>(d, "EMargemEsquerda").setValue(15);
        pressOk(d);
    });
    click("BtConfigurarPagina");
    // The old three-page report is finished as well, so prepared() alone could be true too early;
    // more than three pages can only be the new one.
    ASSERT_TRUE(waitFor([this] { return prepared() && window_->pageCount() > 3; }));
    const auto& page = window_->report()->page();
    EXPECT_EQ(page.paper, reports::PaperSize::Letter);
    EXPECT_EQ(page.orientation, reports::Orientation::Landscape);
    EXPECT_DOUBLE_EQ(page.margins.left, 15);
    // Letter on its side is 215.9 mm high, 195.9 mm or 740.41 units within the margins. Title,
    // header and footer leave 615.68, which is 32 rows of 18.90; without the title 691.27 hold 36.
    // So 32 + 36 + 36 = 104 rows fill three pages and 16 go to the fourth.
    EXPECT_GT(window_->report()->paperWidth(), window_->report()->paperHeight());
    // 32 rows under the title, then 36 a page: 120 rows and the summary on 4.
    EXPECT_EQ(window_->pageCount(), 4u) << "fewer rows fit on a landscape page";
    EXPECT_EQ(session_.layout().page.paper, reports::PaperSize::Letter) << "the report keeps its new paper";
}

TEST_F(PreviewFileTest, ThePreviewsOptionsApplyNowAndAtTheNextOpening) {
    open();
    whenDialogOpens<reports::PreviewToolsDialog>([](reports::PreviewToolsDialog& d) {
        QComboBox& zoom = child<QComboBox>(d, "CZoomInicial");
        zoom.setCurrentIndex(zoom.findText(QStringLiteral("Página inteira")));
        // A click toggles, so this and the next one count on both options being off in a new
        // session.
        QTest::mouseClick(&child<QCheckBox>(d, "CListaPaginas"), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseClick(&child<QCheckBox>(d, "CMaiusculas"), Qt::LeftButton, {}, QPoint(4, 4));
        pressOk(d);
    });
    click("BtOpcoes");
    EXPECT_EQ(window_->view().zoomMode(), reports::ZoomMode::WholePage);
    EXPECT_TRUE(control<QListView>("ListaPaginas").isVisible());

    window_.reset();
    open();
    EXPECT_EQ(window_->view().zoomMode(), reports::ZoomMode::WholePage);
    EXPECT_TRUE(control<QListView>("ListaPaginas").isVisible());
    EXPECT_TRUE(session_.previewSettings().findCaseSensitive);
}

TEST_F(PreviewFileTest, TheEditButtonShowsOnlyWithADesignerAndPreparesAgainAfterAnEdit) {
    open();
    EXPECT_FALSE(action("BtEditar").isVisible()) << "absent without a designer";

    int edits = 0;
    // The hook edits the session's layout in place and returns true to report a change; the new
    // title on the page then shows that the report was prepared from the edited layout.
    session_.setEditHook([&](reports::ReportSession& s, QWidget* parent) {
        ++edits;
        EXPECT_EQ(parent, window_.get());
        reports::setObjectText(s.layout(), "Memo1", "Extrato revisto");
        return true;
    });
    // The hook was set while a preview was open, so the window is made anew to have the button
    // shown.
    window_.reset();
    open();
    ASSERT_TRUE(action("BtEditar").isVisible());
    click("BtEditar");
    ASSERT_TRUE(waitFor([this] { return prepared(); }));
    EXPECT_EQ(edits, 1);
    const reports::PageContent first = window_->report()->pageContent(0);
    EXPECT_EQ(window_->report()->text(first, reports::ItemRef{0, 0, 0}), "Extrato revisto");
}

} // namespace
} // namespace kestros::test
