/*
 * Exercises the ledger grid widget against a real query object filled from memory, with no
 * database behind it. The fixture ties the two together, and the tests then drive either side:
 * moving the query's record must move the grid's current cell, and clicks, keys and index changes
 * in the grid must move or sort the query. Column layout is read through the model, the header and
 * the list handed to reports. Colours and bold text are judged from grabbed pixels, so those tests
 * show the window first.
 */
#include "FullLedgerRows.h"
#include "support/MessageRecorder.h"

#include "data/tavik/TTavikIBQuery.h"
#include "ledger/LedgerQuery.h"
#include "ledger/QuickSearch.h"
#include "ledger/widgets/LedgerGrid.h"

#include <QAbstractItemModelTester>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestros {

// A window class named as the module names its windows.
class TFormProbe : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

namespace {


// Each test gets its own query and grid, so sorting, widths, hidden columns or a closed query in
// one test cannot reach the next.
class Grid : public ::testing::Test {
protected:
    // The fields are defined before the rows are loaded, and the grid is attached last, so it
    // meets a query that is already open with its columns known.
    void SetUp() override {
        defineLedgerFields(q);
        q.loadData(test::fullLedgerRows(test::eightDaysOfMarch()));
        grid.setTable(&q);
        grid.resize(1200, 300);
    }
    // Detaches the grid while both objects are still alive, so neither is destroyed with the other
    // attached.
    void TearDown() override { grid.setTable(nullptr); }

    // Finds the grid column by exact field name and converts its position to the model's column
    // number. A field without a column gives -1, so callers that pass the result on as a section
    // must name a field the grid shows.
    int sectionOf(const char* field) const {
        for (std::size_t g = 0; g < grid.gridColumnCount(); ++g)
            if (grid.gridColumn(g).fieldName == field)
                return grid.ledgerModel()->modelColumnOf(g);
        return -1;
    }
    // Sends the click to the header's viewport, which is where a scroll area receives its mouse
    // events. The point lies 4 pixels inside the section's left edge at half the title's height,
    // and the viewport position already accounts for horizontal scrolling.
    void clickTitle(int section) {
        QHeaderView* h = grid.horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(section) + 4, h->height() / 2));
    }
    void showGrid() {
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    TTavikIBQuery q;
    LedgerGrid grid;
};

TEST_F(Grid, HasTheLedgerColumnsTitlesAndWidths) {
    EXPECT_EQ(grid.objectName(), QStringLiteral("Grade"));
    const char* titles[] = {"Data",      "Cód. Fav.", "Histórico", "Venda",  "Valor",  "Documento",
                            "Lote",      "Motorista", "Centro Custo", "Cód DH", "Usuário"};
    // Both counts are asserted, not just expected, because the loop below indexes titles and model
    // columns up to 10.
    ASSERT_EQ(grid.gridColumnCount(), 11u);
    ASSERT_EQ(grid.model()->columnCount(), 11);
    for (int c = 0; c < 11; ++c)
        EXPECT_EQ(grid.model()->headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(titles[c]));
    // HORA is a field of the query but has no column in the grid, which is the -1 case of
    // sectionOf.
    EXPECT_EQ(sectionOf("HORA"), -1);
    EXPECT_EQ(grid.columnWidth(sectionOf("HISTORICO")), 425);
    EXPECT_EQ(grid.columnWidth(sectionOf("MOTORISTA")), 176);
    EXPECT_EQ(grid.columnWidth(sectionOf("CENTRO_CUSTO")), 147);
    EXPECT_EQ(grid.columnWidth(sectionOf("CODDH")), 156);
    EXPECT_GT(grid.columnWidth(sectionOf("DATA")), 20);
    EXPECT_TRUE(grid.verticalHeader()->isHidden());
    EXPECT_EQ(grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(grid.font().pixelSize(), 11);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);

    // Widths, the user's included, outlive reloads and re-orderings.
    grid.horizontalHeader()->resizeSection(sectionOf("DATA"), 99);
    q.loadData(test::fullLedgerRows(test::eightDaysOfMarch()));
    EXPECT_EQ(grid.columnWidth(sectionOf("DATA")), 99);
    EXPECT_EQ(grid.columnWidth(sectionOf("HISTORICO")), 425);
}

TEST_F(Grid, TellsAListReportTheColumnsAsTheyShow) {
    // Hiding one of the eleven columns leaves ten and moves the later ones up by one: HISTORICO
    // goes from grid column 2 to shown[1], and VALOR from 4 to shown[3].
    grid.setGridColumnVisible(1, false); // CODIGO_FAVORECIDO
    grid.horizontalHeader()->resizeSection(sectionOf("VALOR"), 123);
    const std::vector<GridColumn> shown = grid.shownColumns();
    ASSERT_EQ(shown.size(), 10u);
    const char* fields[] = {"DATA",      "HISTORICO", "VENDA",        "VALOR", "DOCUMENTO",
                            "LOTE",      "MOTORISTA", "CENTRO_CUSTO", "CODDH", "USUARIO"};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].fieldName, fields[i]);
        EXPECT_TRUE(shown[i].visible);
        EXPECT_EQ(shown[i].width, grid.columnWidth(sectionOf(fields[i]))) << fields[i];
    }
    EXPECT_EQ(shown[1].title, "Histórico");
    EXPECT_EQ(shown[1].width, 425);
    EXPECT_EQ(shown[3].width, 123);
    EXPECT_EQ(shown[3].alignment, Alignment::Right);
    EXPECT_EQ(shown[1].alignment, Alignment::Left);

    // The grid's own title and alignment win over the field's.
    std::vector<LedgerColumn> own = ledgerGridColumns();
    // Column 4 is VALOR. After the new list is set, the same index 4 finds it in shownColumns too,
    // so the column hidden above must be showing again.
    own[4].title = "Quantia";
    own[4].alignment = Alignment::Center;
    grid.setGridColumns(own);
    EXPECT_EQ(grid.shownColumns()[4].title, "Quantia");
    EXPECT_EQ(grid.shownColumns()[4].alignment, Alignment::Center);
    EXPECT_EQ(grid.model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Quantia"));
}

TEST_F(Grid, TitlesAreStyledOnRequest) {
    const auto role = [&](int section, int r) { return grid.model()->headerData(section, Qt::Horizontal, r); };
    // Before styling is requested the model gives no background at all, which leaves the title's
    // look to the style.
    EXPECT_FALSE(role(0, Qt::BackgroundRole).isValid());
    grid.applyTitleStyling();
    for (int c = 0; c < grid.model()->columnCount(); ++c) {
        EXPECT_EQ(role(c, Qt::BackgroundRole).value<QBrush>().color(), QColor(86, 125, 176));
        EXPECT_EQ(role(c, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));
        EXPECT_TRUE(role(c, Qt::FontRole).value<QFont>().bold());
        EXPECT_EQ(role(c, Qt::FontRole).value<QFont>().pixelSize(), 11);
    }
}

// The ink of a title's text: its pixels that are near white.
int whitePixels(const QImage& image, const QRect& area) {
    // QRect's bottom and right are the last pixels inside the area, hence the inclusive loops. The
    // flat title colour (86, 125, 176) stays below 200 in every channel, so the background never
    // counts as ink.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.green() > 200 && c.blue() > 200;
        }
    return n;
}

TEST_F(Grid, StyledTitlesArePaintedFlatInTheirColourWithWhiteBoldText) {
    showGrid();
    QHeaderView* titles = grid.horizontalHeader();
    const auto sectionArea = [&](int section) {
        return QRect(titles->sectionViewportPosition(section), 0, titles->sectionSize(section), titles->height());
    };
    const QColor flat(86, 125, 176);
    const QImage plain = titles->grab().toImage();
    EXPECT_NE(plain.pixelColor(sectionArea(0).left() + 2, 2), flat);

    grid.applyTitleStyling();
    const QImage styled = titles->grab().toImage();
    for (int section = 0; section < grid.model()->columnCount(); ++section) {
        // Titles that start beyond the right edge of the grabbed image have no pixels to read, so
        // the loop stops at the first of them.
        const QRect area = sectionArea(section);
        if (area.left() >= styled.width())
            break;
        // Flat: the same colour at the top, the middle and the bottom of the
        // margin before the text, not the style's gradient.
        for (const int y : {2, area.height() / 2, area.height() - 3})
            EXPECT_EQ(styled.pixelColor(area.left() + 1, y), flat) << "title " << section << " at y " << y;
        // The area is trimmed by 4 pixels at the sides and 2 above and below, so that light pixels
        // along the title's edges are not taken for text.
        EXPECT_GT(whitePixels(styled, area.adjusted(4, 2, -4, -2)), 0) << "title " << section;
    }

    // Bold: the same title in a regular font leaves less ink.
    QFont regular = grid.model()->headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>();
    ASSERT_TRUE(regular.bold());
    regular.setBold(false);
    // The reference has the same size, background and text as the real title, which leaves the
    // font's weight as the intended difference.
    QImage reference(sectionArea(2).size(), QImage::Format_ARGB32);
    reference.fill(flat);
    {
        // The inner block destroys the painter, which finishes the drawing before the image's
        // pixels are counted.
        QPainter painter(&reference);
        painter.setFont(regular);
        painter.setPen(Qt::white);
        painter.drawText(reference.rect().adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         grid.model()->headerData(2, Qt::Horizontal).toString());
    }
    EXPECT_GT(whitePixels(styled, sectionArea(2)), whitePixels(reference, reference.rect()));
}

TEST_F(Grid, ATitleClickSortsByItsFieldAndShowsTheTop) {
    showGrid();
    // The tester watches the model's signals while the sort runs and aborts on any inconsistency,
    // so a wrong reset or layout change shows up here.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Starts away from the top; otherwise ending on record 1 would not show that the sort moved
    // there.
    q.setRecNo(6);
    clickTitle(sectionOf("HISTORICO"));
    EXPECT_EQ(q.indexName(), "IDX_HISTORICO");
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(grid.model()->data(grid.model()->index(0, sectionOf("HISTORICO"))).toString(), QStringLiteral("ABONO"));
    EXPECT_EQ(grid.model()->data(grid.model()->index(7, sectionOf("HISTORICO"))).toString(), QStringLiteral("ZECA"));
}

TEST_F(Grid, ASortThatFailsSaysSo) {
    showGrid();
    test::MessageRecorder messages;
    q.close(); // the fixed fields keep their columns; the sort has no rows to order
    clickTitle(sectionOf("VALOR"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "Não é possível ordenar por essa coluna: Cannot perform this operation on a closed dataset");
}

TEST_F(Grid, FollowsTheTableAndTheTableFollowsIt) {
    showGrid();
    // Record numbers count from 1 and model rows from 0: record 5 is row 4, and row 2 below is
    // record 3.
    q.setRecNo(5);
    EXPECT_EQ(grid.currentIndex().row(), 4);
    grid.setCurrentIndex(grid.model()->index(2, 3));
    EXPECT_EQ(q.recNo(), 3);
    quickSearch(q, "ZE", &q.fieldByName("HISTORICO"));
    EXPECT_EQ(grid.currentIndex().row(), 6);
    EXPECT_EQ(grid.currentIndex().column(), 3); // the column stays where the user put it
    // The search left the grid on row 6, so one step down is row 7, which the query must report as
    // record 8.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(q.recNo(), 8);
}

TEST_F(Grid, EnterStopsAtTheGrid) {
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    ok->setDefault(true);
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    grid.setParent(&window);
    // An ordinary table view in the same dialog serves as the control: it lets Enter through to
    // the default button, which shows that the button would react if the grid did the same.
    QTableView plain(&window);
    layout->addWidget(&grid);
    layout->addWidget(&plain);
    layout->addWidget(ok);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    plain.setFocus();
    QTest::keyClick(&plain, Qt::Key_Return);
    EXPECT_EQ(clicks, 1); // what Enter does in an ordinary view
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Return);
    QTest::keyClick(&grid, Qt::Key_Enter);
    EXPECT_EQ(clicks, 1);
    layout->removeWidget(&grid);
    layout->removeWidget(&plain);
    // The grid belongs to the fixture and not to the heap, so it must leave the dialog before the
    // dialog's destructor deletes its children.
    grid.setParent(nullptr);
    plain.setParent(nullptr);
}

// Pixels of the cell's area that are near black, and that are the rows' red.
std::pair<int, int> inkOf(const QImage& image, const QRect& cell) {
    // A pixel can count as black or as red but not both, since black needs red below 70 and red
    // needs it above 190. Blended pixels at the edges of letters may count as neither.
    int black = 0, red = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 70 && c.green() < 70 && c.blue() < 70)
                ++black;
            if (c.red() > 190 && c.green() < 90 && c.blue() < 90)
                ++red;
        }
    return {black, red};
}

TEST_F(Grid, TheHighlightedCellIsWrittenInBlack) {
    showGrid();
    const int col = sectionOf("HISTORICO");
    const QModelIndex highlighted = grid.model()->index(1, col); // VALOR -1: a red row
    // Another red row, not current, shows what the text looks like without the highlight.
    const QModelIndex plainRed = grid.model()->index(3, col);
    grid.setCurrentIndex(highlighted);
    ASSERT_EQ(q.recNo(), 2);
    // The viewport is grabbed, not the whole grid, because visualRect gives viewport coordinates.
    // Each cell is then trimmed by one pixel a side to keep its border out of the count.
    const QImage image = grid.viewport()->grab().toImage();
    const auto [hBlack, hRed] = inkOf(image, grid.visualRect(highlighted).adjusted(1, 1, -1, -1));
    const auto [pBlack, pRed] = inkOf(image, grid.visualRect(plainRed).adjusted(1, 1, -1, -1));
    EXPECT_GT(pRed, 5);
    EXPECT_EQ(pBlack, 0);
    EXPECT_GT(hBlack, 5);
    EXPECT_EQ(hRed, 0);
}

TEST_F(Grid, NamesItsRecordAfterItsWindowAndItself) {
    QWidget host;
    host.setObjectName(QStringLiteral("HostWindow"));
    // The form sits inside another named widget, so the expected FormPrincipal shows that the name
    // comes from the enclosing form and not from the outermost window. The unnamed panel between
    // them is passed over.
    TFormProbe form(&host);
    form.setObjectName(QStringLiteral("FormPrincipal"));
    QWidget panel(&form);
    grid.setParent(&panel);
    EXPECT_EQ(grid.columnRecordSubkey(), "ShowGridColumns.FormPrincipal.Grade");
    // An owner name set explicitly wins over the one found through the parents.
    grid.setOwnerName(QStringLiteral("FormOutra"));
    EXPECT_EQ(grid.columnRecordSubkey(), "ShowGridColumns.FormOutra.Grade");
    // Taken out of the panel before the panel, a local, is destroyed and deletes its children.
    grid.setParent(nullptr);
}

} // namespace
} // namespace kestros

#include "LedgerGridTest.moc"
