#pragma once

#include "support/TempDir.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace kestros::test {

// qnv-webserver itself, as a process started by a test: its standard output
// and error go to files in a temporary folder. Killed when the object goes,
// unless stopped before.
class WebServerProcess {
public:
    WebServerProcess(const std::string& program, std::vector<std::string> args);
    ~WebServerProcess();
    WebServerProcess(const WebServerProcess&) = delete;
    WebServerProcess& operator=(const WebServerProcess&) = delete;

    // The port from the start-up line, once it is there; 0 when the program ended first.
    int port();
    // Stops it as an operator would and returns its exit status.
    int stop();
    // Waits for it to end on its own and returns its exit status.
    int wait();
    // "out.txt" or "err.txt".
    std::string read(const char* name) const;

private:
    TempDir dir_;
    pid_t pid_ = -1;
    int status_ = 0;
};

} // namespace kestros::test
