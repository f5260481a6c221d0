// Qt's own dialogs in the workstation's language: the file and print dialogs
// read Portuguese once Qt's translation for pt_BR is installed.
#include "data/widgets/QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>

namespace kestros {
namespace {

// Collects the labels from every button box in the dialog, however deeply nested. The ampersand
// marking the keyboard shortcut is dropped, so "&Abrir" compares equal to "Abrir"; text() returns
// a copy, and the button keeps its own.
QStringList buttonTexts(const QWidget& dialog) {
    QStringList texts;
    for (const QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        for (const QAbstractButton* b : box->buttons())
            texts << b->text().remove(QLatin1Char('&'));
    return texts;
}

class QtTranslations : public ::testing::Test {
protected:
    // What a test installs goes again, for the cases after it.
    void TearDown() override {
        // Finds translators as children of the application object, so only those parented there
        // are cleaned up. findChildren returns a separate list, which stays valid while its
        // entries are deleted.
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

TEST_F(QtTranslations, GiveTheFileAndPrintDialogsPortugueseButtons) {
    ASSERT_FALSE(qtTextsTranslated()) << "Qt speaks English until told otherwise";
    // Installed before any dialog is built, so that the buttons are created with the translated
    // texts.
    ASSERT_TRUE(installQtTranslation(QLocale(QLocale::Portuguese, QLocale::Brazil)));
    EXPECT_TRUE(qtTextsTranslated());

    QFileDialog open(nullptr, QStringLiteral("Abrir"));
    // Qt's own dialog is forced because a native one has no Qt button boxes to read. The caption
    // is no button, so it cannot satisfy the checks below.
    open.setOption(QFileDialog::DontUseNativeDialog);
    open.setAcceptMode(QFileDialog::AcceptOpen);
    EXPECT_TRUE(buttonTexts(open).contains(QStringLiteral("Abrir"))) << buttonTexts(open).join(u'|').toStdString();
    EXPECT_TRUE(buttonTexts(open).contains(QStringLiteral("Cancelar"))) << buttonTexts(open).join(u'|').toStdString();
    QFileDialog save(nullptr, QStringLiteral("Salvar"));
    save.setOption(QFileDialog::DontUseNativeDialog);
    // The accept mode decides the accepting button: "Abrir" when opening, "Salvar" when saving.
    save.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_TRUE(buttonTexts(save).contains(QStringLiteral("Salvar"))) << buttonTexts(save).join(u'|').toStdString();

#ifndef _WIN32
    // Windows' print dialog is the system's own, in the system's language.
    QPrinter printer;
    QPrintDialog print(&printer);
    const QStringList printButtons = buttonTexts(print);
    EXPECT_TRUE(printButtons.contains(QStringLiteral("Imprimir"))) << printButtons.join(u'|').toStdString();
    EXPECT_TRUE(printButtons.contains(QStringLiteral("Cancelar"))) << printButtons.join(u'|').toStdString();
    EXPECT_FALSE(printButtons.contains(QStringLiteral("Print")));
#endif
}

TEST_F(QtTranslations, ALanguageQtNeedsNoTranslationForChangesNothing) {
    EXPECT_FALSE(installQtTranslation(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_FALSE(qtTextsTranslated());
    // False alone would not show that nothing was left behind, so the application's children are
    // checked too.
    EXPECT_TRUE(qApp->findChildren<QTranslator*>().isEmpty());
}

} // namespace
} // namespace kestros
