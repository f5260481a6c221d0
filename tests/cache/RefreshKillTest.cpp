// A snapshot refresh killed with SIGKILL, at each step of its file writer and
// at random moments of a run of refreshes, leaves the old snapshot or the new
// one, whole: the file always reads back as one of the two tables.

#include "cache/SnapshotCache.h"
#include "data/packet/ResultPacket.h"
#include "data/tavik/QnvConsts.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "support/HostEnvironment.h"
#include "support/ScratchDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace kestros {
namespace {

std::string fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// This process's environment with the embedded engine's lock folder replaced.
std::vector<std::string> environmentWithLockFolder(const std::filesystem::path& lockFolder) {
    std::vector<std::string> out;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string_view(*e).rfind("FIREBIRD_LOCK=", 0) != 0)
            out.emplace_back(*e);
    out.push_back("FIREBIRD_LOCK=" + lockFolder.string());
    return out;
}

// The child, with its standard output on a pipe the test reads. Each child has
// a lock folder of its own: the embedded engine's shared lock table is guarded
// by a mutex that a process killed while holding it never gives back, and the
// next process to share that table would wait for it forever. Only one child
// runs against the database at a time, so nothing needs the sharing.
class RefreshChild {
public:
    RefreshChild(const std::string& database, const std::string& mode) {
        int out[2];
        if (::pipe(out) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const char* argv[] = {KESTROS_REFRESH_CHILD, database.c_str(), mode.c_str(), nullptr};
        const std::vector<std::string> environment = environmentWithLockFolder(lockFolder_.path());
        std::vector<char*> envp;
        for (const std::string& e : environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const int rc = posix_spawn(&pid_, KESTROS_REFRESH_CHILD, &actions, nullptr, const_cast<char* const*>(argv),
                                   envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        output_ = out[0];
        if (rc != 0)
            throw std::runtime_error("the refresh child could not be started");
    }
    ~RefreshChild() {
        if (pid_ > 0)
            killNow();
        ::close(output_);
    }
    RefreshChild(const RefreshChild&) = delete;
    RefreshChild& operator=(const RefreshChild&) = delete;

    // The next mark the child writes; 0 when it ended without one.
    char nextMark() const {
        char c = 0;
        return ::read(output_, &c, 1) == 1 ? c : 0;
    }
    void killNow() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        killedBySignal_ = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    bool killedBySignal() const { return killedBySignal_; }

private:
    test::TempDir lockFolder_;
    pid_t pid_ = -1;
    int output_ = -1;
    bool killedBySignal_ = false;
};

class RefreshKilled : public ::testing::Test {
protected:
    void SetUp() override {
        db_.run("create table contas_bancarias (id integer, nome_banco varchar(40), agencia varchar(10), "
                "conta varchar(20), titular varchar(60))");
        db_.run("execute block as declare i int = 0; begin while (i < 5000) do begin "
                "insert into contas_bancarias values (:i, 'Banco ' || :i, '0' || mod(:i, 97), "
                "'conta-' || :i, 'Titular ação ' || :i); i = i + 1; end end");
        TTavikIBDatabase model;
        model.setDatabaseName(db_.path());
        model.params() = {"user_name=SYSDBA", "password=masterkey"};
        cache::refreshBankAccounts(model);
        fresh_ = fileBytes(file());

        TableData old;
        old.addField(FieldDef{"ID", DataType::Integer, 0, 0, ""});
        old.appendRow({Value(1)});
        old_ = packet::encode(old);
    }

    std::filesystem::path file() const { return host_.cacheDir() / qnv::kSnapshotBankAccounts; }
    void putOld() const { writeFileAtomically(file(), old_); }
    // The file reads back whole as the old table or the new one.
    void expectWhole() const {
        const std::string now = fileBytes(file());
        EXPECT_TRUE(now == old_ || now == fresh_) << "a torn snapshot of " << now.size() << " bytes";
        EXPECT_NO_THROW(packet::loadFile(file()));
    }

    test::HostEnvironment host_; // no INI file: local mode
    test::ScratchDatabase db_{"contas.fdb"};
    std::string fresh_, old_;
};

TEST_F(RefreshKilled, AtEachStepOfTheWriterLeavesTheOldFileOrTheNewOne) {
    for (int step = static_cast<int>(AtomicWriteStep::TemporaryCreated);
         step <= static_cast<int>(AtomicWriteStep::Replaced); ++step) {
        putOld();
        RefreshChild child(db_.path(), std::to_string(step));
        ASSERT_EQ(child.nextMark(), 'k') << "the refresh did not reach step " << step;
        child.killNow();
        ASSERT_TRUE(child.killedBySignal());
        EXPECT_EQ(fileBytes(file()), step == static_cast<int>(AtomicWriteStep::Replaced) ? fresh_ : old_)
            << "step " << step;
    }
}

// The hidden temporary files in the cache folder.
std::vector<std::filesystem::path> temporaries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().find(".tmp-") != std::string::npos)
            found.push_back(e.path());
    return found;
}

// A host killed during its start-up leaves its writer's temporary file; the
// next start removes it, but not the one a live writer - another host on the
// same folder - is still writing.
TEST_F(RefreshKilled, TheNextStartRemovesWhatAKilledWriterLeftButNotWhatAnotherIsWriting) {
    RefreshChild killed(db_.path(), std::to_string(static_cast<int>(AtomicWriteStep::HalfWritten)));
    ASSERT_EQ(killed.nextMark(), 'k');
    killed.killNow();
    const std::vector<std::filesystem::path> left = temporaries(host_.cacheDir());
    ASSERT_EQ(left.size(), 1u);
    RefreshChild writing(db_.path(), std::to_string(static_cast<int>(AtomicWriteStep::HalfWritten)));
    ASSERT_EQ(writing.nextMark(), 'k');
    ASSERT_EQ(temporaries(host_.cacheDir()).size(), 2u);

    cache::removeAbandonedSnapshotFiles();
    const std::vector<std::filesystem::path> after = temporaries(host_.cacheDir());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0], left[0]) << "the live writer's file was taken";

    writing.killNow();
    cache::removeAbandonedSnapshotFiles();
    EXPECT_TRUE(temporaries(host_.cacheDir()).empty());
    EXPECT_EQ(fileBytes(file()), fresh_);
}

TEST_F(RefreshKilled, AtRandomMomentsLeavesTheOldFileOrTheNewOne) {
    std::mt19937 random(20261223);
    for (int round = 0; round < 12; ++round) {
        putOld();
        RefreshChild child(db_.path(), "loop");
        for (int marks = static_cast<int>(random() % 3); marks > 0; --marks)
            ASSERT_EQ(child.nextMark(), '.');
        // Anywhere in the next refresh: attaching, fetching, writing, renaming.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        child.killNow();
        ASSERT_TRUE(child.killedBySignal());
        expectWhole();
    }
}

} // namespace
} // namespace kestros
