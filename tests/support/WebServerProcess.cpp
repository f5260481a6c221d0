/*
 * Starts a program with its output redirected to files and follows it through its pid. pid_ is the
 * shared state: positive until the child's exit has been collected, then -1. Whichever of port(),
 * stop() or wait() collects it first, the others neither signal nor wait again, and status_ keeps
 * the result for them.
 */
#include "support/WebServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace kestros::test {

WebServerProcess::WebServerProcess(const std::string& program, std::vector<std::string> args) {
    const std::string out = (dir_ / "out.txt").string(), err = (dir_ / "err.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    // Pointers are taken only after the insertion above, which may move the strings.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + program);
}

WebServerProcess::~WebServerProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

int WebServerProcess::port() {
    for (int i = 0; i < 500; ++i) {
        const std::string text = read("out.txt");
        const std::size_t at = text.find("127.0.0.1:");
        // Waits for the line break too, since a half-written line could give 80 for 8080. The 10
        // is the length of the text searched for.
        if (at != std::string::npos && text.find('\n', at) != std::string::npos)
            return std::stoi(text.substr(at + 10));
        if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
            pid_ = -1;
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Also 0 after about 5 seconds (500 waits of 10 ms) without the line, with the child still
    // running.
    return 0;
}

int WebServerProcess::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, &status_, 0);
        pid_ = -1;
    }
    // -1 stands for a child that did not exit by itself, such as one ended by the signal.
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

int WebServerProcess::wait() {
    if (pid_ > 0) {
        ::waitpid(pid_, &status_, 0);
        pid_ = -1;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::string WebServerProcess::read(const char* name) const {
    std::ifstream in(dir_ / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace kestros::test
