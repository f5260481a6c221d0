// qnv-host: a desktop host for module libraries. It plays the host
// application's part for real: menus from the modules' exports, module windows
// inside its own, the call-backs, and the snapshots a host writes at start.
#include "cache/HostSnapshots.h"
#include "cache/SnapshotCache.h"
#include "data/fb/SignalShutdown.h"
#include "data/platform/IniFile.h"
#include "data/platform/PlatformPaths.h"
#include "data/tavik/QnvConsts.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/ui/ErrorBoxes.h"
#include "data/ui/UserMessages.h"
#include "data/widgets/BusyCursor.h"
#include "data/widgets/QtTranslations.h"
#include "host/HostOptions.h"
#include "host/HostWindow.h"
#include "host/TerminationSignals.h"
#include "module/StartupSettings.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <exception>
#include <utility>

namespace {

using namespace kestros;

void printError(const QString& text) {
    std::fprintf(stderr, "qnv-host: %s\n", text.toLocal8Bit().constData());
}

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
    cache::removeAbandonedSnapshotFiles(); // left by a host killed while it wrote them
    try {
        cache::writeHostSnapshots(mainDb, supportDb);
    } catch (const std::exception& e) {
        showCausesOf(e, userMessages());
        return QStringLiteral("Arquivos de cache incompletos: ") + QString::fromStdString(e.what());
    }
    return {};
}

void saveScreenshot(host::HostWindow& window, const QString& path) {
    QCoreApplication::processEvents();
    if (window.grab().save(path, "PNG"))
        std::printf("%s\n", path.toLocal8Bit().constData());
    else
        printError(QStringLiteral("não foi possível gravar ") + path);
    std::fflush(stdout);
}

// Closes the host window, and with it the module windows through their own
// close sequence; then every event loop ends, a modal message box's included.
void closeAndQuit(host::HostWindow& window) {
    window.close();
    QCoreApplication::exit(0);
}

// What the host does once its window is on the screen: the snapshots, then
// the module asked for, then the screenshot.
void startWork(host::HostWindow& window, const host::HostOptions& options, const IniFile& ini) {
    {
        BusyCursor busy;
        window.showStatus(QStringLiteral("Gravando os arquivos de cache…"));
        const QString problem = writeStartSnapshots(options, ini);
        window.showStatus(problem);
        if (!problem.isEmpty())
            printError(problem);
    }
    if (!options.screenshot.isEmpty()) {
        // Counted from before the module opens, so that a message box it
        // shows at start (a refused login, say) does not hold the screenshot
        // back; the timer fires once the opening lets the event loop run.
        QTimer::singleShot(700, &window, [&window, options] {
            saveScreenshot(window, options.screenshot);
            if (options.quitAfterScreenshot)
                closeAndQuit(window);
        });
    }
    if (options.openAtStart.isEmpty())
        return;
    if (!window.openModule(options.openAtStart))
        printError(QStringLiteral("nenhum módulo '%1' em %2").arg(options.openAtStart, options.modulesFolder));
    else if (!options.clickAtStart.isEmpty() && !window.clickInModules(options.clickAtStart))
        printError(QStringLiteral("nenhum botão '%1' na janela do módulo").arg(options.clickAtStart));
}

} // namespace

int main(int argc, char** argv) {
    // Before any thread starts, so that none of them is interrupted by the two.
    host::TerminationSignals::block();
    // The usage needs no display.
    if (host::asksForHelp(argc, argv)) {
        std::printf("%s", host::hostUsage().toLocal8Bit().constData());
        return 0;
    }
    // The host ends on SIGTERM and SIGINT by closing its windows; the
    // database connections must live until the modules close them, even if
    // a signal reaches the client library after all.
    fb::keepAttachmentsOnSignals();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qnv-host"));
    installQtTranslation(); // Qt's dialogs in the workstation's language
    host::TerminationSignals terminations;

    const IniFile ini = IniFile::load(platform::iniFilePath());
    host::HostOptions options;
    try {
        options = host::parseHostOptions(QApplication::arguments(), ini);
    } catch (const host::HostUsageError& e) {
        std::fprintf(stderr, "qnv-host: %s\n\n%s", e.what(), host::hostUsage().toLocal8Bit().constData());
        return 2;
    }

    QStringList skipped;
    auto modules = host::loadModules(options.modulesFolder, skipped);
    for (const QString& s : skipped)
        printError(QStringLiteral("ignorado: ") + s);

    host::HostWindow window(options, std::move(modules));
    QObject::connect(&terminations, &host::TerminationSignals::received, &window, [&window](int signal) {
        printError(QStringLiteral("sinal %1 recebido; fechando as janelas")
                       .arg(signal == SIGTERM ? QStringLiteral("SIGTERM") : QStringLiteral("SIGINT")));
        closeAndQuit(window);
        printError(window.openModuleCount() == 0 ? QStringLiteral("janelas fechadas")
                                                 : QStringLiteral("uma janela de módulo não fechou"));
    });
    // The work of the start blocks; the window shows before it begins. A
    // window that is never painted (started minimised, say) starts it anyway.
    bool started = false;
    const auto start = [&window, &options, &ini, &started] {
        if (std::exchange(started, true))
            return;
        startWork(window, options, ini);
    };
    QObject::connect(&window, &host::HostWindow::firstPainted, &window, start);
    QTimer::singleShot(2000, &window, start);
    window.show();
    return QApplication::exec();
}
