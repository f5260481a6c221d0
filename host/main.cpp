// qnv-host: a desktop host for module libraries. It plays the host
// application's part for real: menus from the modules' exports, module windows
// inside its own, the call-backs, and the snapshots a host writes at start.
#include "cache/HostSnapshots.h"
#include "data/platform/IniFile.h"
#include "data/platform/PlatformPaths.h"
#include "data/tavik/QnvConsts.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "host/HostOptions.h"
#include "host/HostWindow.h"
#include "module/StartupSettings.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

using namespace kestros;

// The snapshots are the host's to write before any module reads them. A
// failure is reported and the host goes on: modules then report what they miss.
QString writeStartSnapshots(const host::HostOptions& options, const IniFile& ini) {
    if (options.mainDatabase.isEmpty())
        return QStringLiteral("Sem banco principal: os arquivos de cache não foram gravados");
    TTavikIBDatabase mainDb;
    mainDb.setDatabaseName(options.mainDatabase.toStdString());
    mainDb.params() = {"user_name=" + options.userName.toStdString(), "password=" + options.password.toStdString()};
    TTavikIBDatabase supportDb;
    supportDb.setDatabaseName(ini.readString(qnv::kIniSection, qnv::kKeyDBSuporte, startup::kDefaultSupportDatabase));
    supportDb.params() = mainDb.params();
    try {
        cache::writeHostSnapshots(mainDb, supportDb);
    } catch (const std::exception& e) {
        return QStringLiteral("Arquivos de cache incompletos: ") + QString::fromStdString(e.what());
    }
    return {};
}

void saveScreenshot(host::HostWindow& window, const QString& path) {
    QCoreApplication::processEvents();
    if (window.grab().save(path, "PNG"))
        std::printf("%s\n", path.toLocal8Bit().constData());
    else
        std::fprintf(stderr, "qnv-host: could not write %s\n", path.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qnv-host"));

    const IniFile ini = IniFile::load(platform::iniFilePath());
    host::HostOptions options;
    try {
        options = host::parseHostOptions(QApplication::arguments(), ini);
    } catch (const host::HostUsageError& e) {
        std::fprintf(stderr, "qnv-host: %s\n\n%s", e.what(), host::hostUsage().toLocal8Bit().constData());
        return 2;
    }

    const QString snapshotProblem = writeStartSnapshots(options, ini);
    if (!snapshotProblem.isEmpty())
        std::fprintf(stderr, "qnv-host: %s\n", snapshotProblem.toLocal8Bit().constData());

    QStringList skipped;
    auto modules = host::loadModules(options.modulesFolder, skipped);
    for (const QString& s : skipped)
        std::fprintf(stderr, "qnv-host: skipped %s\n", s.toLocal8Bit().constData());

    host::HostWindow window(options, std::move(modules));
    window.show();
    if (!snapshotProblem.isEmpty())
        window.showStatus(snapshotProblem);

    QTimer::singleShot(0, &window, [&window, options] {
        if (!options.openAtStart.isEmpty() && !window.openModule(options.openAtStart))
            std::fprintf(stderr, "qnv-host: no module '%s' in %s\n", options.openAtStart.toLocal8Bit().constData(),
                         options.modulesFolder.toLocal8Bit().constData());
        if (options.screenshot.isEmpty())
            return;
        // Give the module's window a moment to lay itself out and paint.
        QTimer::singleShot(700, &window, [&window, options] {
            saveScreenshot(window, options.screenshot);
            if (options.quitAfterScreenshot)
                window.close();
        });
    });
    return QApplication::exec();
}
