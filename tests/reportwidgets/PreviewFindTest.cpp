// Find across the pages of the preview: the hit is lit up on its page, "next"
// goes on page after page and, past the last, starts over.
#include "PreviewDriver.h"

#include "reports/widgets/FindBar.h"
#include "reports/widgets/PageView.h"

#include <QImage>
#include <QLineEdit>

namespace kestros::test {
namespace {

// Types into the find box, starts searches and reads back the hit in two ways: as the text of the
// highlighted item, and as coloured pixels on the painted page.
class PreviewFindTest : public PreviewTestBase {
protected:
    void type(const QString& text) {
        QLineEdit& box = control<QLineEdit>("EBusca");
        box.setFocus();
        // Selected first, so a second search in the same test replaces the earlier text instead of
        // adding to it.
        box.selectAll();
        typeInto(box, text);
    }
    // The text of the object the hit is in, as the page shows it.
    std::string hitText() const {
        const auto& hit = window_->view().highlight();
        // No hit gives an empty text, which differs from every text the tests expect.
        if (!hit)
            return {};
        // Uses the hit's own page, not the one shown, so a hit and a view that disagree are caught
        // by the separate check of page().
        const reports::PageContent page = window_->report()->pageContent(hit->page);
        return window_->report()->text(page, hit->item);
    }
    bool searchDone() const { return !window_->findChild<reports::FindBar*>()->searching(); }
    void press(const char* name) {
        click(name);
        ASSERT_TRUE(waitFor([this] { return searchDone(); }));
    }
    // Pixels of the find's colour on the painted page.
    int litPixels() {
        const QImage shot = window_->view().viewport()->grab().toImage();
        int lit = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Each pixel adds 0 or 1. Plain white (255, 255, 255) is left out by its blue, and
                // dark text by its red.
                lit += c.red() > 200 && c.green() > 180 && c.blue() < 150;
            }
        return lit;
    }
};

TEST_F(PreviewFindTest, FindsOnEveryPageGoingOnWithNextAndStartsOverPastTheLast) {
    open();
    // Matches within the text, so 10 also finds 100 to 109, but not 110, where "nº " is followed
    // by 11: eleven hits in all.
    type(QStringLiteral("nº 10"));
    press("BtProcurar");
    // Rows 10 (page 1), 100 (page 2), 101 to 109 (page 3), in reading order.
    std::vector<std::pair<std::size_t, std::string>> expected{{0, rowHistory(10)}, {1, rowHistory(100)}};
    for (int n = 101; n <= 109; ++n)
        expected.emplace_back(2, rowHistory(n));
    // Each pass checks the present hit and then asks for the next, so the last pass goes beyond
    // the eleventh and leaves none highlighted.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("hit " + std::to_string(i + 1));
        EXPECT_EQ(page(), expected[i].first) << "the hit's page is shown";
        EXPECT_EQ(hitText(), expected[i].second);
        EXPECT_EQ(labelText("LBusca"), "Página " + std::to_string(expected[i].first + 1));
        press("BtProximoResultado");
    }
    EXPECT_FALSE(window_->view().highlight().has_value());
    EXPECT_EQ(labelText("LBusca"), "Não há mais ocorrências; a próxima busca recomeça do início.");
    press("BtProximoResultado");
    EXPECT_EQ(page(), 0u);
    EXPECT_EQ(hitText(), rowHistory(10));
}

TEST_F(PreviewFindTest, TheHitIsLitUpOnThePaintedPage) {
    open();
    // Counted before the search, as the page may have pixels of this colour already; only the
    // increase matters.
    const int before = litPixels();
    type(QStringLiteral("Saldo Geral"));
    press("BtProcurar");
    ASSERT_EQ(page(), 2u) << "the summary is on the last page";
    QCoreApplication::processEvents();
    EXPECT_GT(litPixels(), before + 200);
}

TEST_F(PreviewFindTest, EnterGoesOnAndATextNowhereIsSaid) {
    open();
    type(QStringLiteral("Página"));
    QTest::keyClick(&control<QLineEdit>("EBusca"), Qt::Key_Return);
    ASSERT_TRUE(waitFor([this] { return searchDone(); }));
    EXPECT_EQ(hitText(), "Página 1");
    // The text is unchanged, so Enter goes on from the present hit instead of finding page 1
    // again.
    QTest::keyClick(&control<QLineEdit>("EBusca"), Qt::Key_Return);
    ASSERT_TRUE(waitFor([this] { return searchDone(); }));
    EXPECT_EQ(hitText(), "Página 2");
    EXPECT_EQ(page(), 1u);

    type(QStringLiteral("zzz inexistente"));
    press("BtProcurar");
    EXPECT_EQ(labelText("LBusca"), "Texto não encontrado.");
    EXPECT_FALSE(window_->view().highlight().has_value());
    // Still page 2, where the last successful search ended.
    EXPECT_EQ(page(), 1u) << "the page stays";
}

} // namespace
} // namespace kestros::test
