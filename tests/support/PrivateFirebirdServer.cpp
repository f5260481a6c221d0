/*
 * Runs a Firebird server in a folder of its own, calling a shell script to start and stop it and
 * signalling the process directly to simulate a crash. The constructor settles the folder and the
 * port, and later calls share them: start() hands both to the script, and connection strings are
 * built from them. Database files sit in the db subfolder, so they outlast a stop or a kill and go
 * with the folder in the destructor.
 */
#include "support/PrivateFirebirdServer.h"

#include "support/FirebirdServer.h"
#include "support/LoopbackPort.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace kestros::test {
namespace {

// A missing or unreadable file gives 0, which alive() takes as not running.
int readPid(const std::filesystem::path& file) {
    std::ifstream in(file);
    int pid = 0;
    in >> pid;
    return pid;
}

// Signal 0 delivers nothing and only checks that the process can be signalled. The guard keeps out
// 0 and negative numbers, which kill() takes as process groups.
bool alive(int pid) { return pid > 0 && ::kill(pid, 0) == 0; }

} // namespace

PrivateFirebirdServer::PrivateFirebirdServer(const std::string& name)
    : dir_(std::filesystem::path(KESTROS_TEST_PRIVATE_FB_ROOT) / (name + "-" + std::to_string(::getpid()))),
      port_(freeLoopbackPort()) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "db");
}

PrivateFirebirdServer::~PrivateFirebirdServer() {
    try {
        stop();
    } catch (...) {
        // The folder goes anyway; a server left running dies with its files.
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void PrivateFirebirdServer::script(const std::string& arguments) const {
    const std::string line = "bash '" KESTROS_TEST_FB_SCRIPT "' " + arguments + " >>'" + (dir_ / "script.log").string() +
                             "' 2>&1";
    if (std::system(line.c_str()) != 0)
        throw std::runtime_error("firebird-server.sh " + arguments + " failed; see " + (dir_ / "script.log").string());
}

void PrivateFirebirdServer::start() { script("start '" + dir_.string() + "' " + std::to_string(port_)); }

void PrivateFirebirdServer::stop() { script("stop '" + dir_.string() + "'"); }

void PrivateFirebirdServer::kill() {
    // server.pid holds the su that runs the server; the server is its child.
    const int su = readPid(dir_ / "server.pid");
    // The kernel lists the child pids here; the first one is taken as the server.
    std::ifstream children("/proc/" + std::to_string(su) + "/task/" + std::to_string(su) + "/children");
    int server = 0;
    children >> server;
    if (server <= 0)
        throw std::runtime_error("no running Firebird server under pid " + std::to_string(su));
    ::kill(server, SIGKILL);
    // Waits at most about 5 seconds (500 times 10 ms) for both processes to vanish.
    for (int i = 0; i < 500 && (alive(server) || alive(su)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::filesystem::remove(dir_ / "server.pid");
}

std::filesystem::path PrivateFirebirdServer::databasePath(const std::string& fileName) const {
    return dir_ / "db" / fileName;
}

std::string PrivateFirebirdServer::connectionString(const std::string& fileName) const {
    return "127.0.0.1/" + std::to_string(port_) + ":" + databasePath(fileName).string();
}

fb::AttachOptions PrivateFirebirdServer::sysdba() {
    fb::AttachOptions o;
    o.user = "SYSDBA";
    o.password = FirebirdServer::sysdbaPassword();
    return o;
}

} // namespace kestros::test
