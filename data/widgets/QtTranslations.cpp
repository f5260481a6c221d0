#include "data/widgets/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

namespace kestros {

bool qtTextsTranslated() {
    // The standard buttons take their captions from this context.
    return QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel");
}

bool installQtTranslation(const QLocale& locale) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return false;
    // Where Qt was installed, else a "translations" folder beside the program
    // (how a Windows installation carries them).
    const QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    auto* translator = new QTranslator(app);
    for (const QString& folder : folders) {
        // "qt" gathers the catalogues of every Qt module; "qtbase" is the one
        // the widgets and printing need, for a folder that has only that.
        for (const char* catalogue : {"qt", "qtbase"})
            if (translator->load(locale, QLatin1String(catalogue), QStringLiteral("_"), folder) &&
                QCoreApplication::installTranslator(translator))
                return true;
    }
    delete translator;
    return false;
}

} // namespace kestros
