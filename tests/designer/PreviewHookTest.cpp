/*
 * Checks how the designer uses the preview callback handed to it in its options. The callback has
 * to be set before the designer is opened, so these tests drop the fixture's designer and open
 * another. Triggering the action commits pending text, then calls the callback with the current
 * layout.
 */
#include "DesignerFixture.h"

#include "reports/model/ReportErrors.h"

#include <QPlainTextEdit>

namespace kestros::test {
namespace {

class PreviewHook : public DesignerTest {};

TEST_F(PreviewHook, WithoutOneThereIsNoPreviewToOffer) {
    auto* preview = designer->findChild<QAction*>(QStringLiteral("actionPreview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->isVisible());
}

TEST_F(PreviewHook, GetsTheLayoutAsItStandsWithTheSourcesAndTheDesignerAsParent) {
    reports::Report seen;
    const reports::DataSources* seenSources = nullptr;
    QWidget* seenParent = nullptr;
    reports::DesignerOptions options;
    // The layout is copied for later comparison, while the sources are kept by address to check
    // that the very same object arrives.
    options.preview = [&](const reports::Report& l, const reports::DataSources& s, QWidget* parent) {
        seen = l;
        seenSources = &s;
        seenParent = parent;
    };
    designer.reset();
    open(listLikeLayout(), options);
    EXPECT_TRUE(designer->findChild<QAction*>(QStringLiteral("actionPreview"))->isVisible());
    // A text still being typed counts.
    scene().selectObjects({"Caption1"});
    auto* edit = designer->findChild<QPlainTextEdit*>(QStringLiteral("objectText"));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("X"));
    // F5 is sent to the text box while it has the focus, so no focus change commits the "X". The
    // designer must do that itself before it calls the hook.
    QTest::keyClick(edit, Qt::Key_F5);
    EXPECT_EQ(seen, layout());
    EXPECT_EQ(std::get<reports::TextObject>(*reports::findObject(seen, "Caption1")).text, "XDATA");
    EXPECT_EQ(seenSources, &sources);
    EXPECT_EQ(seenParent, designer.get());
}

TEST_F(PreviewHook, ALayoutThatCannotBePreparedIsExplainedNotThrown) {
    reports::DesignerOptions options;
    options.preview = [](const reports::Report&, const reports::DataSources&, QWidget*) {
        // The designer catches this and shows its message; Qt does not support exceptions passing
        // through its event handling.
        throw reports::ExpressionError("Field1", "O campo NADA não existe em QryReport.");
    };
    designer.reset();
    open(listLikeLayout(), options);
    trigger("actionPreview");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(messages.shown[0].text, "O campo NADA não existe em QryReport.");
    EXPECT_TRUE(designer->isVisible());
}

} // namespace
} // namespace kestros::test
