/*
 * Controls the server by running a bash script with a command word, the folder and the port; start
 * turns a nonzero result into an exception, while kill and stop disregard it.
 */
#include "bench/soak/FirebirdServerControl.h"

#include "bench/soak/RunCommand.h"

#include <stdexcept>

namespace kestros::soak {

FirebirdServerControl::FirebirdServerControl(std::filesystem::path script, std::filesystem::path folder, int port)
    : script_(std::move(script)), folder_(std::move(folder)), port_(port) {}

// The script's own lines stay out of the figures; the server keeps its log in the folder.
int FirebirdServerControl::run(const std::string& command) const {
    // The arguments travel as separate strings, not as a shell line, so a path with spaces needs
    // no quoting.
    return runCommand({"bash", script_.string(), command, folder_.string(), std::to_string(port_)});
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
    // With port 3051, folder /tmp/fb and file a.fdb the string ends in /3051:/tmp/fb/db/a.fdb.
    return "127.0.0.1/" + std::to_string(port_) + ":" + databasePath(file).string();
}

} // namespace kestros::soak
