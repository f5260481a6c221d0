#include "module/ForeignHost.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kestros {
namespace {

// Qt's own texts (the buttons of its dialogs, the context menus of text
// boxes) in Portuguese, as every text of the module is. They ship in
// "translations" beside the module's libraries, which are unpacked beside
// the host's executable.
void installPortugueseQtTexts(QApplication& app) {
    auto* translator = new QTranslator(&app);
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    for (const QString& folder : {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        if (translator->load(brazil, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
    delete translator;
}

} // namespace

void ensureQtApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    // QApplication keeps references to both for its whole life.
    static int argc = 1;
    static char name[] = "Kestros";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a QApplication torn down while the library unloads
    // would run Qt's clean-up with the host half gone.
    auto* app = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    installPortugueseQtTexts(*app);
    // Posted events reach Qt through a hidden window of its event dispatcher
    // (on Windows) that it makes the first time it processes events; until
    // then the host's loop would have nothing to deliver them to.
    app->processEvents();
}

} // namespace kestros
