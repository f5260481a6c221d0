#include "bench/postrace/PostRace.h"

#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "schema/SchemaScripts.h"
#include "schema/SqlScript.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <stdexcept>

extern char** environ;

namespace kestros::postrace {
namespace {

TableData fetch(const fb::Attachment& att, const std::string& sql) {
    fb::Transaction tra = fb::Transaction::start(att);
    TableData rows = fb::Statement::prepare(att, tra, sql).fetchAll(tra, {});
    tra.commit();
    return rows;
}

std::size_t count(const fb::Attachment& att, const std::string& sql) {
    const TableData rows = fetch(att, sql);
    return rows.rowCount == 0 ? 0 : static_cast<std::size_t>(rows.value(0, 0).asInt64());
}

// One writer, its standard input and output on pipes of ours.
class Writer {
public:
    Writer(const RaceOptions& o, int index) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        for (int fd : {in[0], in[1], out[0], out[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        const std::string tag = "W" + std::to_string(index);
        const std::string posts = std::to_string(o.postsEach);
        const std::string exe = o.writer.string();
        const char* argv[] = {exe.c_str(),           o.database.c_str(), o.login.user.c_str(),
                              o.login.password.c_str(), posts.c_str(),     tag.c_str(),
                              nullptr};
        const int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
        if (rc != 0)
            throw std::runtime_error("kestros-post-writer did not start: " + exe);
    }
    ~Writer() {
        ::close(input_);
        ::close(output_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The next line it wrote; false when it ended or `within` passed first.
    bool line(std::string& out, std::chrono::seconds within) {
        const auto until = std::chrono::steady_clock::now() + within;
        for (;;) {
            const std::size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                out = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd p{output_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char buf[4096];
            const ssize_t n = ::read(output_, buf, sizeof buf);
            if (n <= 0)
                return false;
            pending_.append(buf, static_cast<std::size_t>(n));
        }
    }
    void go() { (void)!::write(input_, "g", 1); }
    bool exitedCleanly() {
        int status = 0;
        const bool ok = ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        pid_ = -1;
        return ok;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string pending_;
};

} // namespace

void createRaceDatabase(const std::string& connection, const fb::AttachOptions& options) {
    fb::Attachment att = fb::Attachment::create(connection, options);
    demo::runSqlScript(att, demo::mainDatabaseScript());
    fb::Transaction tra = fb::Transaction::start(att);
    fb::Statement::prepare(att, tra, "insert into favorecidos_kestros values (7, 'ANA', 2, 'SIM', 3007)")
        .execute(tra, {});
    tra.commit();
}

RaceResult runRace(const RaceOptions& o) {
    std::vector<std::unique_ptr<Writer>> writers;
    for (int i = 0; i < o.processes; ++i)
        writers.push_back(std::make_unique<Writer>(o, i));
    RaceResult result;
    std::string line;
    // All connected before any posts, so they post at the same moments.
    for (auto& w : writers)
        if (!w->line(line, std::chrono::seconds(60)) || line != "ready") {
            result.writersEnded = false;
            return result;
        }
    for (auto& w : writers)
        w->go();
    for (auto& w : writers) {
        bool done = false;
        while (w->line(line, std::chrono::seconds(300))) {
            if (line.rfind("ok ", 0) == 0) {
                result.acknowledged.push_back(line.substr(3));
            } else if (line.rfind("refused ", 0) == 0) {
                if (result.refused++ == 0)
                    result.firstRefusal = line.substr(8);
            } else if (line == "done") {
                done = true;
                break;
            }
        }
        result.writersEnded = result.writersEnded && done && w->exitedCleanly();
    }
    return result;
}

StoredCount countStored(const std::string& connection, const fb::AttachOptions& options,
                        const std::vector<std::string>& acknowledged) {
    fb::Attachment att = fb::Attachment::attach(connection, options);
    StoredCount c;
    const TableData histories = fetch(att, "select HISTORICO from kestros");
    std::multiset<std::string> stored;
    for (std::size_t r = 0; r < histories.rowCount; ++r)
        stored.insert(histories.value(r, 0).asString());
    for (const std::string& h : acknowledged)
        c.missing += stored.count(h) == 1 ? 0 : 1;
    c.ledgerRows = count(att, "select count(*) from kestros");
    c.cashBookRows = count(att, "select count(*) from caixaempresarial");
    c.ledgerTwice =
        count(att, "select count(*) from (select CODDH from kestros group by CODDH having count(*) > 1)");
    c.cashBookTwice =
        count(att, "select count(*) from (select CODDH from caixaempresarial group by CODDH having count(*) > 1)");
    c.unmatchedCashBook = count(att, "select count(*) from caixaempresarial c where not exists (select 1 from "
                                     "kestros k where substring(k.CODDH from 1 for 18) = substring(c.CODDH from 1 "
                                     "for 18) and k.HISTORICO = c.DESCRICAO)");
    return c;
}

} // namespace kestros::postrace
