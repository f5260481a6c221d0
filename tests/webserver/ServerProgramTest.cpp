#include "tests/webserver/ServerDatabase.h"

#include "data/remote/FormEncoding.h"
#include "data/remote/HttpClient.h"
#include "support/FirebirdServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace kestros {
namespace {

// qnv-webserver itself, as a process: its output goes to files in a temporary folder.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args) {
        const std::string out = (dir_ / "out.txt").string(), err = (dir_ / "err.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        args.insert(args.begin(), QNV_WEBSERVER_EXE);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, QNV_WEBSERVER_EXE, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            throw std::runtime_error("cannot start " QNV_WEBSERVER_EXE);
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // The port from the start-up line, once it is there; 0 when the program ended first.
    int port() {
        for (int i = 0; i < 500; ++i) {
            const std::string text = read("out.txt");
            const std::size_t at = text.find("127.0.0.1:");
            if (at != std::string::npos && text.find('\n', at) != std::string::npos)
                return std::stoi(text.substr(at + 10));
            if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = -1;
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }
    // Stops it as an operator would and returns its exit status.
    int stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, &status_, 0);
            pid_ = -1;
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    int wait() {
        if (pid_ > 0) {
            ::waitpid(pid_, &status_, 0);
            pid_ = -1;
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    std::string read(const char* name) const {
        std::ifstream in(dir_ / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    test::TempDir dir_;
    pid_t pid_ = -1;
    int status_ = 0;
};

TEST(ServerProgram, ServesUntilTerminatedAndLogsNoPasswordOrStatement) {
    test::ServerDatabase db("program");
    ServerProcess server({"--port", "0"});
    const int port = server.port();
    ASSERT_GT(port, 0) << server.read("err.txt");
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/iqnvwebserver.dll";
    const std::string password = test::FirebirdServer::sysdbaPassword();

    remote::HttpClient client;
    EXPECT_EQ(client.post(base + "/login",
                          remote::formEncode({{"db", db.connectionString()}, {"u", "SYSDBA"}, {"p", password}})),
              "true");
    EXPECT_EQ(client.post(base + "/login", remote::formEncode({{"db", db.connectionString()},
                                                               {"u", "SYSDBA"},
                                                               {"p", "Tentativa-Errada-77"}})),
              "false");
    client.post(base + "/sql", remote::formEncode({{"z", "false"},
                                                   {"db", db.connectionString()},
                                                   {"u", "SYSDBA"},
                                                   {"p", password},
                                                   {"q", "select 'conteudo-privado' from rdb$database"}}));
    EXPECT_EQ(server.stop(), 0);

    const std::string log = server.read("err.txt");
    EXPECT_NE(log.find("login aceito"), std::string::npos) << log;
    EXPECT_NE(log.find("login recusado"), std::string::npos) << log;
    EXPECT_NE(log.find("/iqnvwebserver.dll/sql 200 user=SYSDBA"), std::string::npos) << log;
    EXPECT_EQ(log.find(password), std::string::npos) << log;
    EXPECT_EQ(log.find("Tentativa-Errada"), std::string::npos) << log;
    EXPECT_EQ(log.find("conteudo-privado"), std::string::npos) << log;
}

TEST(ServerProgram, RefusesEmbeddedAccessOffLoopbackAndUnknownOptions) {
    ServerProcess embedded({"--embedded", "--listen", "0.0.0.0", "--port", "0"});
    EXPECT_EQ(embedded.wait(), 1);
    EXPECT_NE(embedded.read("err.txt").find("loopback"), std::string::npos) << embedded.read("err.txt");

    ServerProcess bogus({"--bogus"});
    EXPECT_EQ(bogus.wait(), 2);
    EXPECT_NE(bogus.read("err.txt").find("uso: qnv-webserver"), std::string::npos);
}

} // namespace
} // namespace kestros
