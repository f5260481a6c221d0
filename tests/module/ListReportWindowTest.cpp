// The list report from the main window's "Imprimir" menu, end to end on the
// demo database: "Imprimir" prints the grid as it stands, "Editar Modelo"
// opens it in the designer, and "Abrir a Partir de Modelo" prints the rows as
// they stand with a saved model.
#include "FormPrincipalFixture.h"
#include "ReportWindow.h"
#include "support/TempDir.h"

#include "ledger/widgets/LedgerGrid.h"
#include "ledger/widgets/UCampos.h"
#include "module/ModuleLauncher.h"
#include "module/UKestros.h"
#include "reports/model/Report.h"
#include "reports/modelfile/ReportModelFile.h"
#include "reports/widgets/PreviewWindow.h"
#include "reports/widgets/ReportSession.h"
#include "reports/widgets/designer/ReportDesigner.h"
#include "reports/widgets/designer/canvas/DesignScene.h"
#include "reports/widgets/designer/canvas/DesignView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace kestros {
namespace {

using test::asQDate;
using test::demoCentre;
using test::firstText;
using test::rowTexts;
using test::waitFor;
using test::whenShown;

// Where a column of the generated layout stands, read from the designer.
struct PlacedColumn {
    // Name of the layout object, which in the generated layout is the grid column's field name.
    std::string field;
    double x;
    double width;
    // Compares the doubles exactly. That holds because positions and widths here come from whole
    // section sizes and steps of 5, so no sum is rounded.
    friend bool operator==(const PlacedColumn&, const PlacedColumn&) = default;
    // GoogleTest finds this by argument-dependent lookup, so a failed comparison prints "HISTORICO
    // at 150 width 425" rather than raw bytes.
    friend void PrintTo(const PlacedColumn& c, std::ostream* os) {
        *os << c.field << " at " << c.x << " width " << c.width;
    }
};

// Keeps the order of the band's objects, which counts when two lists are compared. The layout must
// have a MasterData band.
std::vector<PlacedColumn> dataColumns(const reports::Report& layout) {
    std::vector<PlacedColumn> out;
    for (const reports::ReportObject& o : reports::findBand(layout, reports::BandKind::MasterData)->objects)
        out.push_back({reports::objectName(o), reports::objectBox(o).left, reports::objectBox(o).width});
    return out;
}

// Each test starts with the window open and the ledger holding BORVEX's whole period. What a test
// writes is meant to land under dir_, so that a listing of that folder shows whether a file was
// made.
class ListReportWindowTest : public test::FormPrincipalFixture {
protected:
    // The variable and the working folder are changed before the base fixture starts, and the
    // snapshots are written before the window opens, so each step finds what it needs in place. A
    // fatal failure here makes GoogleTest skip the test body, but TearDown still runs and restores
    // both.
    void SetUp() override {
        // The field chooser writes its record under the user's settings.
        if (const char* v = std::getenv("XDG_CONFIG_HOME"))
            savedConfig_ = v;
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        // A relative path resolves under dir_ from here on, so a file written without a full path
        // also shows up in filesUnder(dir_.path()).
        cwd_ = std::filesystem::current_path();
        std::filesystem::create_directories(dir_ / "work");
        std::filesystem::current_path(dir_ / "work");
        FormPrincipalFixture::SetUp();
        place_.writeHostSnapshots();
        caption_ = "Kestros - Lançamentos";
        ASSERT_NO_THROW(open());
        const demo::DemoCentre& borvex = demoCentre("BORVEX");
        query(borvex.stats.firstDay, borvex.stats.lastDay);
        ASSERT_GT(form_->Qry_Kestros().recordCount(), 100) << "more than one page";
    }
    // The base goes first, while the folder and the variable still point at the test's places. The
    // process must then leave dir_/work before dir_ itself is destroyed. An empty savedConfig_
    // means the variable was not set before, so it is removed instead of being set to an empty
    // string.
    void TearDown() override {
        FormPrincipalFixture::TearDown();
        std::filesystem::current_path(cwd_);
        if (savedConfig_)
            ::setenv("XDG_CONFIG_HOME", savedConfig_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    LedgerGrid& grid() { return control<LedgerGrid>("Grade"); }

    // Drops down "Imprimir" and clicks the entry, as a user does.
    void pick(const char* entry) {
        // Registered before the click, so that the handler is already waiting when the menu drops
        // down. An ASSERT inside it leaves only the lambda, not the calling test.
        whenShown<QMenu>([entry](QMenu& menu) {
            QAction* action = menu.findChild<QAction*>(QString::fromLatin1(entry));
            ASSERT_NE(action, nullptr) << entry;
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
        });
        QTest::mouseClick(&control<QPushButton>("BtImprimir"), Qt::LeftButton);
    }

    // `entry` from the menu; `inspect` gets the preview once its report is
    // prepared, and the preview is closed after. False when none showed.
    bool preview(const char* entry, const std::function<void(reports::PreviewWindow&)>& inspect) {
        bool inspected = false;
        whenShown<reports::PreviewWindow>([&](reports::PreviewWindow& p) {
            // The window may show before it has a report, so the pointer is tested before
            // finished() is asked.
            EXPECT_TRUE(waitFor([&] { return p.report() && p.report()->finished(); }));
            inspect(p);
            inspected = true;
            p.close();
        });
        pick(entry);
        return waitFor([&] { return inspected; });
    }

    // "Editar Modelo"; `act` gets the designer once it shows and must close it.
    void design(const std::function<void(reports::ReportDesigner&)>& act) {
        bool acted = false;
        whenShown<reports::ReportDesigner>([&](reports::ReportDesigner& d) {
            act(d);
            acted = true;
        });
        pick("EditarModelo1");
        EXPECT_TRUE(waitFor([&] { return acted; })) << "the designer never showed";
        // Catches an `act` that left the designer open, for example because an ASSERT returned
        // from it before its reject().
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the designer stayed open";
    }

    // The generated layout of "Editar Modelo", left without saving.
    reports::Report generatedLayout() {
        std::optional<reports::Report> layout;
        design([&](reports::ReportDesigner& d) {
            layout = d.layout();
            d.reject();
        });
        return layout.value_or(reports::Report{});
    }

    // Puts the name into the next file dialog and presses Enter; an empty name
    // presses Escape. Notes the dialog's file types.
    void answerFileDialog(const std::string& fileName) {
        // The name is captured by value because the dialog opens after this function has returned.
        whenShown<QFileDialog>([this, fileName](QFileDialog& dialog) {
            // Noted before either branch, so a filled list also tells a test that the dialog
            // showed, even when it was cancelled.
            fileTypes_ = dialog.nameFilters();
            if (fileName.empty()) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
                return;
            }
            // "fileNameEdit" is the object name of the name field in Qt's own file dialog, so this
            // finds nothing in a platform's native one.
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setText(QString::fromStdString(fileName));
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }

    // The grid's shown columns as the report must place them: side by side
    // from 0, 5 apart, each as wide as its section of the grid's title row.
    std::vector<PlacedColumn> expectedColumns() {
        std::vector<PlacedColumn> out;
        double x = 0;
        QHeaderView* titles = grid().horizontalHeader();
        const std::vector<GridColumn> shown = grid().shownColumns();
        // The header has sections only for shown columns, so a section number indexes
        // shownColumns() directly; at() throws if the header had more. Sections 80, 60 and 425
        // wide give x of 0, 85 and 150.
        for (int section = 0; section < titles->count(); ++section) {
            const auto width = static_cast<double>(titles->sectionSize(section));
            out.push_back({shown.at(static_cast<std::size_t>(section)).fieldName, x, width});
            x += width + 5;
        }
        return out;
    }

    // Lists the paths of regular files only, at any depth. Comparing two lists shows files that
    // came or went, not changed contents or new empty folders.
    std::vector<std::filesystem::path> filesUnder(const std::filesystem::path& folder) const {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            if (e.is_regular_file())
                files.push_back(e.path());
        return files;
    }

    test::TempDir dir_;
    std::filesystem::path cwd_;
    std::optional<std::string> savedConfig_;
    QStringList fileTypes_;
};

TEST_F(ListReportWindowTest, ImprimirPreviewsTheGridAsItStandsOverTheLedgersRows) {
    TTavikIBQuery& ledger = form_->Qry_Kestros();
    std::vector<std::string> histories;
    for (ledger.first(); !ledger.eof(); ledger.next())
        histories.push_back(ledger.fieldByName("HISTORICO").asString());
    // The loop left the cursor at the end. Record 5 is a place among the rows, so the check after
    // the preview can tell whether the report moved it.
    ledger.setRecNo(5);

    ASSERT_TRUE(preview("Imprimir1", [&](reports::PreviewWindow& p) {
        const reports::PreparedReport& report = *p.report();
        EXPECT_EQ(report.state(), reports::PreparationState::Complete);
        EXPECT_TRUE(p.isModal());
        EXPECT_EQ(p.windowState() & Qt::WindowMaximized, Qt::WindowMaximized);
        EXPECT_EQ(firstText(report, "Titulo"), "Kestros - Lançamentos") << "the caption the host gave";
        // Built from the two date fields, since the demo period runs up to today and has no fixed
        // dates.
        EXPECT_EQ(firstText(report, "Subtitulo"),
                  "Período: " + control<QDateEdit>("Data1").date().toString(QStringLiteral("dd/MM/yyyy")).toStdString() +
                      " até " + control<QDateEdit>("Data2").date().toString(QStringLiteral("dd/MM/yyyy")).toStdString() +
                      " - Favorecido: TODOS");
        EXPECT_EQ(firstText(report, "Titulo_HISTORICO"), "Histórico");
        EXPECT_EQ(rowTexts(report, "HISTORICO"), histories);
        EXPECT_EQ(firstText(report, "Pagina"), "Página 1");
        EXPECT_EQ(p.session().exporters().size(), 9u);
        EXPECT_TRUE(p.session().editHook()) << "Editar opens the designer";
    })) << "the preview never showed";
    EXPECT_TRUE(ledger.isActive()) << "the report does not close the query";
    EXPECT_EQ(ledger.recNo(), 5) << "nor move it";
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
}

TEST_F(ListReportWindowTest, EditarModeloShowsTheGridAsDesignedThenWithoutItsHiddenColumnsAndWithTheUsersWidths) {
    // As designed: every column, "Histórico" 425 wide, each next one 5 after.
    const std::vector<PlacedColumn> designed = expectedColumns();
    ASSERT_EQ(designed.size(), 11u);
    // The start follows from the column before: if that begins at 85 and is 60 wide, "HISTORICO"
    // stands at 85 + 60 + 5 = 150.
    EXPECT_EQ(designed[2], (PlacedColumn{"HISTORICO", designed[1].x + designed[1].width + 5, 425}));
    reports::Report layout = generatedLayout();
    EXPECT_EQ(dataColumns(layout), designed);
    // get_if gives null both when no object has the name and when the object is of another kind.
    const auto* valor = std::get_if<reports::TextObject>(reports::findObject(layout, "VALOR"));
    ASSERT_NE(valor, nullptr);
    EXPECT_EQ(valor->hAlign, reports::HAlign::Right) << "as the grid aligns it";

    // Two columns hidden with the field chooser: the others close up.
    whenShown<TFormCampos>([](TFormCampos& chooser) {
        chooser.checkList().item(1)->setCheckState(Qt::Unchecked); // Cód. Fav.
        chooser.checkList().item(6)->setCheckState(Qt::Unchecked); // Lote
        QTest::keyClick(&chooser.checkList(), Qt::Key_Escape);
    });
    QTest::mouseClick(&control<QPushButton>("BtCampos"), Qt::LeftButton);
    // 11 columns less the two unticked ones.
    ASSERT_TRUE(waitFor([&] { return grid().horizontalHeader()->count() == 9; }));

    // "Histórico" narrowed by dragging its title's right edge.
    QHeaderView* titles = grid().horizontalHeader();
    // "HISTORICO" was section 2; with the column before it hidden it moves up to 1.
    const int historico = 1; // the grid's columns after the chooser: DATA, HISTORICO, ...
    // The last pixel inside the section, where the header takes a press as a resize: a title at 85
    // that is 425 wide ends at 85 + 425 - 1 = 509.
    const int edge = titles->sectionViewportPosition(historico) + titles->sectionSize(historico) - 1;
    const int y = titles->height() / 2;
    QTest::mousePress(titles->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    // Five moves of 25 pixels make 125, and 425 - 125 gives the 300 expected below.
    for (int step = 1; step <= 5; ++step) {
        // The event is built by hand to report the left button as held, since the header resizes
        // only during a pressed drag. The button argument is NoButton because a move neither
        // presses nor releases one.
        QMouseEvent move(QEvent::MouseMove, QPointF(edge - 25 * step, y), titles->viewport()->mapToGlobal(QPointF(edge - 25 * step, y)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(titles->viewport(), &move);
    }
    QTest::mouseRelease(titles->viewport(), Qt::LeftButton, {}, QPoint(edge - 125, y));
    ASSERT_EQ(titles->sectionSize(historico), 300) << "the drag resized the title";

    layout = generatedLayout();
    const std::vector<PlacedColumn> now = dataColumns(layout);
    EXPECT_EQ(now, expectedColumns());
    ASSERT_EQ(now.size(), 9u);
    // Only "DATA" stands before it now, so it starts one width and one gap in.
    EXPECT_EQ(now[1], (PlacedColumn{"HISTORICO", designed[0].width + 5, 300}));
    // Title and data are separate objects, so both are looked up; a hidden column must leave
    // neither.
    EXPECT_EQ(reports::findObject(layout, "LOTE"), nullptr);
    EXPECT_EQ(reports::findObject(layout, "Titulo_LOTE"), nullptr);
    EXPECT_EQ(reports::findObject(layout, "CODIGO_FAVORECIDO"), nullptr);
}

TEST_F(ListReportWindowTest, EditarModeloClosedWithoutSavingWritesNoFileAndChangesNothing) {
    const std::vector<std::filesystem::path> before = filesUnder(dir_.path());
    const std::vector<PlacedColumn> columns = expectedColumns();
    const std::size_t rows = form_->Qry_Kestros().recordCount();
    design([&](reports::ReportDesigner& d) {
        // An edit, then the window's close: the question is answered "Não".
        d.scene().selectObjects({"HISTORICO"});
        QTest::keyClick(&d.view(), Qt::Key_Right);
        ASSERT_TRUE(d.isModified());
        // Queued before reject(), which asks the question while it runs.
        messages_.answers = {Answer::No};
        d.reject();
    });
    ASSERT_EQ(messages_.asked.size(), 1u);
    EXPECT_EQ(messages_.asked[0].answer, Answer::No);
    EXPECT_EQ(filesUnder(dir_.path()), before) << "no file anywhere";
    EXPECT_EQ(expectedColumns(), columns);
    EXPECT_EQ(form_->Qry_Kestros().recordCount(), rows);
    // The next run starts from the grid again.
    EXPECT_EQ(dataColumns(generatedLayout()), columns);
}

TEST_F(ListReportWindowTest, AModelSavedFromTheDesignerPrintsTheRowsAsTheyStandWithItsLayout) {
    const std::string model = (dir_ / "listagem.fr3").string();
    std::optional<reports::Report> saved;
    design([&](reports::ReportDesigner& d) {
        // The user takes "Histórico" away and widens "Valor".
        d.scene().selectObjects({"HISTORICO", "Titulo_HISTORICO"});
        // Deletes the current selection, so it must come before "VALOR" is selected.
        d.findChild<QAction*>(QStringLiteral("actionDelete"))->trigger();
        d.scene().selectObjects({"VALOR"});
        QTest::keyClick(&d.view(), Qt::Key_Right, Qt::ShiftModifier);
        answerFileDialog(model);
        d.findChild<QAction*>(QStringLiteral("actionSaveAs"))->trigger();
        // Taken after the save and before reject(), so it can be compared with what the file
        // holds.
        saved = d.layout();
        d.reject();
    });
    ASSERT_TRUE(std::filesystem::exists(model));
    EXPECT_EQ(fileTypes_, (QStringList{QStringLiteral("Modelos de relatório (*.fr3)"),
                                       QStringLiteral("Todos os arquivos (*.*)")}));
    ASSERT_TRUE(saved);
    EXPECT_EQ(reports::loadReportModel(QString::fromStdString(model)), *saved);

    // Later: the grid sorted by a click on "Valor", a filter in force, the
    // grid's columns changed; the model keeps its own layout.
    TTavikIBQuery& ledger = form_->Qry_Kestros();
    QHeaderView* titles = grid().horizontalHeader();
    // Section of "VALOR" while the grid shows all its columns. A hidden column before it would
    // shift the number, so column 0 is hidden only after the click.
    const int valor = 4;
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(valor) + 4, titles->height() / 2));
    ASSERT_EQ(ledger.indexName(), "IDX_VALOR");
    ledger.setFilter("VALOR > 0");
    ledger.setFiltered(true);
    grid().setGridColumnVisible(0, false);
    // Collected after sorting and filtering, so both the order and the choice of rows are those
    // the print must show. A null "LOTE" becomes an empty string, to match a blank in the printed
    // list.
    std::vector<std::string> lotes;
    for (ledger.first(); !ledger.eof(); ledger.next())
        lotes.push_back(ledger.fieldByName("LOTE").isNull() ? "" : ledger.fieldByName("LOTE").asString());
    ASSERT_GT(lotes.size(), 10u);

    answerFileDialog(model);
    ASSERT_TRUE(preview("AbrirapartirdeModelo1", [&](reports::PreviewWindow& p) {
        const reports::PreparedReport& report = *p.report();
        EXPECT_EQ(p.session().layout(), *saved);
        // firstText answers "(not printed)" for an object missing from the report; the model was
        // saved without this one.
        EXPECT_EQ(firstText(report, "HISTORICO"), "(not printed)");
        EXPECT_EQ(rowTexts(report, "LOTE"), lotes) << "the rows in their order, the filter in force";
        EXPECT_NE(firstText(report, "DATA"), "(not printed)") << "the model's columns, not the grid's";
        EXPECT_EQ(report.rowCount(), lotes.size());
    })) << "the preview never showed";
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
}

TEST_F(ListReportWindowTest, AModelThatIsNotThereIsSaidSoAndNothingShows) {
    const std::string missing = (dir_ / "sumiu.fr3").string();
    const test::ClosesShown<reports::PreviewWindow> previews;
    answerFileDialog(missing);
    pick("AbrirapartirdeModelo1");
    ASSERT_TRUE(waitFor([&] { return !messages_.shown.empty(); }));
    // Gives a preview that would follow the message time to show before the count is checked to be
    // zero.
    QTest::qWait(50);
    EXPECT_EQ(previews.count(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].kind, MessageKind::Warning);
    EXPECT_EQ(messages_.shown[0].text, "O modelo de relatório " + missing + " não existe.");
    EXPECT_FALSE(std::filesystem::exists(missing)) << "and none was made";
}

TEST_F(ListReportWindowTest, ADamagedModelIsReportedWithItsPlaceAndNothingShows) {
    const std::string broken = (dir_ / "quebrado.fr3").string();
    std::ofstream(broken) << "<?xml version=\"1.0\"?>\n<kestros-report version=\"1\">\n<page/>\n<chart/>\n";
    const test::ClosesShown<reports::PreviewWindow> previews;
    answerFileDialog(broken);
    pick("AbrirapartirdeModelo1");
    ASSERT_TRUE(waitFor([&] { return !messages_.shown.empty(); }));
    EXPECT_EQ(previews.count(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_NE(messages_.shown[0].text.find("linha 4"), std::string::npos) << messages_.shown[0].text;
    EXPECT_NE(test::readFileBytes(place_.errorLog()).find("linha 4"), std::string::npos);
}

TEST_F(ListReportWindowTest, TheFileDialogSpeaksTheWorkstationsPortuguese) {
    QStringList buttons;
    // Reads the captions while the dialog is open and strips the mnemonic mark, so that "&Abrir"
    // compares equal to "Abrir".
    whenShown<QFileDialog>([&buttons](QFileDialog& dialog) {
        for (const QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
            for (const QAbstractButton* b : box->buttons())
                buttons << b->text().remove(QLatin1Char('&'));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    pick("AbrirapartirdeModelo1");
    ASSERT_TRUE(waitFor([&] { return !buttons.isEmpty(); }));
    EXPECT_TRUE(buttons.contains(QStringLiteral("Abrir"))) << buttons.join(u'|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Cancelar"))) << buttons.join(u'|').toStdString();
}

TEST_F(ListReportWindowTest, CancellingTheFileDialogDoesNothing) {
    answerFileDialog("");
    pick("AbrirapartirdeModelo1");
    // The file types are noted as soon as the dialog shows, so they prove it was there before the
    // absence of messages is checked.
    ASSERT_TRUE(waitFor([&] { return !fileTypes_.isEmpty(); }));
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(messages_.shown.empty());
}

} // namespace
} // namespace kestros
