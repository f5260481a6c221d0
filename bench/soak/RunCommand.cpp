/*
 * Spawns a program looked up through PATH, with empty input and both output streams sent to one
 * file, and waits for its exit code.
 */
#include "bench/soak/RunCommand.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace kestros::soak {

int runCommand(const std::vector<std::string>& args, const std::filesystem::path& output) {
    // argv needs writable char pointers; they point into these strings, so the copy has to stay
    // alive and unchanged until the spawn.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = output.empty() ? "/dev/null" : output.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Has to follow the open of descriptor 1: actions run in the order added, and this one copies
    // what 1 is by then.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int status = -1;
    const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started || ::waitpid(pid, &status, 0) != pid)
        return -1;
    // A child ended by a signal has no exit code and gives -1, like a failed spawn.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace kestros::soak
