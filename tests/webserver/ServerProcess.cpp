/*
 * Runs a program as a child process, with its output and error streams sent to two files that can
 * be read while it runs or after it ends. pid_ tells whether there is still a child to collect:
 * whichever of port, signal and wait sees it end sets pid_ to -1 and leaves the result in status_.
 * Later calls then answer from status_, and the destructor does not signal a process number the
 * system may have given to another process.
 */
#include "tests/webserver/ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace kestros::test {

ServerProcess::ServerProcess(std::vector<std::string> args, std::vector<std::string> environment, std::string program) {
    const std::string out = (dir_ / "out.txt").string(), err = (dir_ / "err.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must come before the pointers are taken, since inserting can move the strings that argv
    // points into.
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string line = *e;
        bool replaced = false;
        // Names are compared with their equals sign, so LANG= replaces LANG=C but leaves
        // LANGUAGE=en alone.
        for (const std::string& mine : environment)
            replaced = replaced || line.substr(0, line.find('=') + 1) == mine.substr(0, mine.find('=') + 1);
        if (!replaced)
            env.push_back(line);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + program);
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

int ServerProcess::port() {
    // Polls for about five seconds, 500 rounds of 10 ms, then gives 0 with the program still
    // running.
    for (int i = 0; i < 500; ++i) {
        // "... em http://ADDRESS:PORT/module"
        const std::string text = read("out.txt");
        const std::size_t scheme = text.find("://");
        const std::size_t end = scheme == std::string::npos ? scheme : text.find('/', scheme + 3);
        const std::size_t colon = end == std::string::npos ? end : text.rfind(':', end);
        // Without a port the last colon is the one in ://, which is not past scheme and is
        // rejected. The newline shows that the line was written to its end.
        if (colon != std::string::npos && colon > scheme && text.find('\n', end) != std::string::npos)
            return std::stoi(text.substr(colon + 1));
        if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
            pid_ = -1;
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

int ServerProcess::signal(int sig, std::chrono::seconds within) {
    if (pid_ <= 0)
        return statusCode();
    ::kill(pid_, sig);
    const auto until = std::chrono::steady_clock::now() + within;
    while (::waitpid(pid_, &status_, WNOHANG) != pid_) {
        // Past the limit the result is -1, whatever status_ then holds.
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status_, 0);
            pid_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    return statusCode();
}

int ServerProcess::wait() {
    if (pid_ > 0) {
        ::waitpid(pid_, &status_, 0);
        pid_ = -1;
    }
    return statusCode();
}

// A program ended by a signal has no exit status and gives -1.
int ServerProcess::statusCode() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

std::string ServerProcess::read(const char* name) const {
    std::ifstream in(dir_ / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace kestros::test
