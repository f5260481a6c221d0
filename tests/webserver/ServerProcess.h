#pragma once

#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kestros::test {

// qnv-webserver itself (or `program`), as a process: its output goes to files
// in a temporary folder. Killed with SIGKILL if still running when the object goes.
class ServerProcess {
public:
    // `environment`: NAME=VALUE lines added to (or replacing) the test's own.
    explicit ServerProcess(std::vector<std::string> args, std::vector<std::string> environment = {},
                           std::string program = QNV_WEBSERVER_EXE);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The port from the start-up line, once it is there; 0 when the program ended first.
    int port();
    // Stops it as an operator would and returns its exit status.
    int stop() { return signal(SIGTERM); }
    // Sends `sig` and waits for the program to end; its exit status, or -1
    // when it did not exit by itself within `within` (it is then killed).
    int signal(int sig, std::chrono::seconds within = std::chrono::seconds(60));
    int wait();
    std::string read(const char* name) const;
    pid_t pid() const { return pid_; }

private:
    int statusCode() const;

    TempDir dir_;
    pid_t pid_ = -1;
    int status_ = 0;
};

} // namespace kestros::test
