// qnv-webserver: the application web server of the module's multi-tier mode.
#include "webserver/CommandLine.h"
#include "webserver/WebServer.h"

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <thread>

using namespace kestros::webserver;

int main(int argc, char** argv) {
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

    // SIGINT and SIGTERM are taken by one thread that stops the server, so the
    // request threads (started below, inheriting the mask) never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        WebServer server(config, &std::cerr);
        const int port = server.bind();
        std::cout << "qnv-webserver escutando em http://" << config.listen << ":" << port << "/"
                  << config.moduleName << (config.embedded ? " (acesso embutido aos bancos, sem conferir senhas)" : "")
                  << std::endl;
        std::thread stopper([&server, &stopSignals] {
            int sig = 0;
            sigwait(&stopSignals, &sig);
            server.stop();
        });
        server.run();
        // run() also ends when the listening socket fails; let the stopper go then.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "qnv-webserver: " << e.what() << "\n";
        return 1;
    }
}
