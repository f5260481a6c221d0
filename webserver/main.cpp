// qnv-webserver: the application web server of the module's multi-tier mode.
#include "data/fb/FbClient.h"
#include "webserver/CommandLine.h"
#include "webserver/StopSignals.h"
#include "webserver/WebServer.h"

#include <ibase.h>

#include <clocale>
#include <cstdlib>
#include <malloc.h>
#include <csignal>
#include <iostream>

using namespace kestros::webserver;

namespace {

// Firebird's client takes a user name or password a request leaves empty from
// these, so every client would act as whoever the operator's environment
// names (Debian's SYSDBA.password file sets both). The server attaches only
// with what each request brings. True when something was removed.
bool dropAmbientCredentials() {
    bool dropped = false;
    for (const char* name : {"ISC_USER", "ISC_PASSWORD"}) {
        if (std::getenv(name)) {
            ::unsetenv(name);
            dropped = true;
        }
    }
    return dropped;
}

} // namespace

int main(int argc, char** argv) {
    // glibc gives threads malloc arenas of their own, up to eight per core,
    // and a freed block stays in its arena. With a thread per connection and
    // one per large fetch, the server's memory then grew for as long as it ran
    // (90 MB in four minutes of the soak); four arenas keep it flat.
    // MALLOC_ARENA_MAX still decides when it is set.
    if (!std::getenv("MALLOC_ARENA_MAX"))
        mallopt(M_ARENA_MAX, 4);
    // Every text here is UTF-8, database paths included; Firebird's client
    // converts paths to the process's character type, which under the C locale
    // of a service is ASCII and fails on any accent.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    ServerConfig config;
    try {
        bool help = false;
        config = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), help);
        if (help) {
            std::cout << kUsage;
            return 0;
        }
    } catch (const UsageError& e) {
        std::cerr << "qnv-webserver: " << e.what() << "\n\n" << kUsage;
        return 2;
    }

    // Before any thread starts, as the environment is no thread's to change later.
    if (dropAmbientCredentials())
        std::cerr << "qnv-webserver: ISC_USER e ISC_PASSWORD do ambiente foram descartados; cada pedido entra no "
                     "banco só com o usuário e a senha que traz"
                  << std::endl;

    try {
        // Before any thread starts, so that every thread has the signals blocked.
        StopSignals signals;
        std::signal(SIGPIPE, SIG_IGN);
        int status = 0;
        {
            WebServer server(config, &std::cerr);
            const int port = server.start([&signals] { signals.interrupt(); });
            if (const auto warning = startupWarning(config))
                std::cerr << "qnv-webserver: " << *warning << std::endl;
            std::cout << "qnv-webserver escutando em " << config.scheme() << "://" << config.listen << ":" << port
                      << "/" << config.moduleName
                      << (config.embedded ? " (acesso embutido aos bancos, sem conferir senhas)" : "")
                      << std::endl;
            const int sig = signals.wait();
            if (sig != 0) {
                std::cerr << "qnv-webserver: " << (sig == SIGINT ? "SIGINT" : "SIGTERM")
                          << " recebido; encerrando (as requisições em curso têm até "
                          << config.shutdownGrace.count() << " s)" << std::endl;
            } else {
                std::cerr << "qnv-webserver: o soquete de escuta falhou; encerrando" << std::endl;
                status = 1;
            }
            server.shutdown(config.shutdownGrace);
        } // the idle attachments detach here
        // Embedded access: the engine closes its databases and lock files now.
        kestros::fb::client().shutdown(10000, fb_shutrsn_app_stopped);
        std::cerr << "qnv-webserver: encerrado" << std::endl;
        return status;
    } catch (const std::exception& e) {
        std::cerr << "qnv-webserver: " << e.what() << "\n";
        return 1;
    }
}
