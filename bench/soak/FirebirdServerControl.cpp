#include "bench/soak/FirebirdServerControl.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>
#include <vector>

extern char** environ;

namespace kestros::soak {

FirebirdServerControl::FirebirdServerControl(std::filesystem::path script, std::filesystem::path folder, int port)
    : script_(std::move(script)), folder_(std::move(folder)), port_(port) {}

int FirebirdServerControl::run(const std::string& command) const {
    std::vector<std::string> args = {"bash", script_.string(), command, folder_.string(), std::to_string(port_)};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The script's own lines stay out of the figures; the server keeps its log in the folder.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, "bash", &quiet, nullptr, argv.data(), environ) == 0)
        ::waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&quiet);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void FirebirdServerControl::start() {
    if (run("start") != 0)
        throw std::runtime_error("the Firebird server in " + folder_.string() + " did not start");
}

void FirebirdServerControl::kill() { run("kill"); }

void FirebirdServerControl::stop() { run("stop"); }

std::filesystem::path FirebirdServerControl::databasePath(const std::string& file) const {
    return folder_ / "db" / file;
}

std::string FirebirdServerControl::connectionString(const std::string& file) const {
    return "127.0.0.1/" + std::to_string(port_) + ":" + databasePath(file).string();
}

} // namespace kestros::soak
