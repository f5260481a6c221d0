/*
 * Runs a tinyproxy process for as long as the object lives. The constructor writes a configuration
 * into the temporary directory, spawns the program and returns once its port accepts connections;
 * the destructor stops the process and reaps it. A constructor that throws gets no destructor
 * call, so its own failure paths must leave no child behind.
 */
#include "tests/remote/TinyProxy.h"

#include "support/LoopbackPort.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace kestros::test {
namespace {

constexpr const char* kTinyProxy = "/usr/bin/tinyproxy";

} // namespace

bool TinyProxy::available() { return ::access(kTinyProxy, X_OK) == 0; }

TinyProxy::TinyProxy(const std::string& user, const std::string& password) {
    const std::string config = (dir_ / "tinyproxy.conf").string();
    port_ = freeLoopbackPort();
    {
        std::ofstream out(config);
        out << "Port " << port_ << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 16\nAllow 127.0.0.1\n"
            << "LogLevel Info\nLogFile \"" << (dir_ / "tinyproxy.log").string() << "\"\n";
        if (!user.empty())
            out << "BasicAuth " << user << " " << password << "\n";
    }
    // With -d tinyproxy stays in the foreground, so pid_ is the proxy itself and the later kill()
    // and waitpid() reach it.
    const char* argv[] = {kTinyProxy, "-d", "-c", config.c_str(), nullptr};
    if (posix_spawn(&pid_, kTinyProxy, nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        throw std::runtime_error("tinyproxy could not be started");
    // Waits up to about 5 seconds: 500 tries, 10 ms apart.
    for (int i = 0; i < 500; ++i) {
        if (somethingListensOn(port_))
            return;
        int status = 0;
        // WNOHANG gives 0 while the child runs; its pid means that it has exited and is now
        // reaped.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("tinyproxy stopped at start; see " + (dir_ / "tinyproxy.log").string());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    throw std::runtime_error("tinyproxy did not listen on port " + std::to_string(port_));
}

TinyProxy::~TinyProxy() {
    // kill() with -1 would signal every process the user may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

} // namespace kestros::test
