// Measures what a user waits for when the host hands the module a password
// the Firebird server refuses:
//   startup_refused_login_ms    from the host's first connect (its snapshots)
//                               to the module's message box with the server's
//                               answer, as qnv-host runs them
//   startup_refused_logins      logins the server saw for that (each is a TCP
//                               connection; after a few refused ones in a row
//                               the server makes the next one wait seconds)
// Usage: kestros-bench-startup FB_PORT DATABASE_PATH
// (bench/remote/run.sh starts the server and calls this before anything else
// logs in, so the server has not seen refused logins yet.)
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench/common/BenchApp.h"
#include "bench/remote/ByteCountingRelay.h"
#include "cache/HostSnapshots.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/ui/UserMessages.h"
#include "module/ModuleLauncher.h"
#include "module/UKestros.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace kestros;
using Clock = std::chrono::steady_clock;

namespace {

// Notes when the first message box would have been shown.
class TimedMessages final : public UserMessages {
public:
    void showMessage(MessageKind, const std::string&, const std::string& text) override {
        if (!shown) {
            shown = true;
            at = Clock::now();
            std::fprintf(stderr, "message box: %s\n", text.c_str());
        }
    }
    bool shown = false;
    Clock::time_point at;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FB_PORT DATABASE_PATH\n", argv[0]);
        return 2;
    }
    bench::offscreenUnlessTold();
    QApplication app(argc, argv);

    bench::ByteCountingRelay relay(std::atoi(argv[1]));
    const std::string database = "127.0.0.1/" + std::to_string(relay.port()) + ":" + argv[2];
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "kestros-bench-startup";
    std::filesystem::create_directories(home / "host");
    {
        std::ofstream ini(home / "QNV.ini", std::ios::trunc);
        ini << "[General]\r\nDBSuporte=" << database << "\r\n";
    }
    qputenv("QNV_INI", (home / "QNV.ini").string().c_str());
    qputenv("QNV_HOST_DIR", (home / "host").string().c_str());
    TimedMessages messages;
    installUserMessages(&messages);

    QWidget hostWindow;
    hostWindow.resize(1000, 600);
    hostWindow.show();

    const auto start = Clock::now();
    TTavikIBDatabase mainDb, supportDb;
    for (TTavikIBDatabase* db : {&mainDb, &supportDb}) {
        db->setDatabaseName(database);
        db->params() = {"user_name=SYSDBA", "password=not-the-password"};
    }
    try {
        cache::writeHostSnapshots(mainDb, supportDb);
    } catch (const std::exception&) {
        // Refused, as it should be; the host reports it and opens the module.
    }
    callProc({"Kestros", static_cast<std::uintptr_t>(hostWindow.winId()), 1, database.c_str(), "SYSDBA",
              "not-the-password"});
    if (!messages.shown) {
        std::fprintf(stderr, "the module showed no message for the refused login\n");
        return 1;
    }
    std::printf("startup_refused_login_ms: %.0f\n", std::chrono::duration<double, std::milli>(messages.at - start).count());
    std::printf("startup_refused_logins: %d\n", relay.connections());
    if (QPointer<TFormPrincipal> form = currentModuleWindow())
        form->close();
    installUserMessages(nullptr);
    return 0;
}
