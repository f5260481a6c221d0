#include "data/packet/AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestros {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::set<std::string> listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        names.insert(fs::relative(e.path(), dir).string());
    return names;
}

TEST(AtomicFile, ReplacesTheFileAndLeavesNothingElse) {
    test::TempDir dir;
    const fs::path file = dir / "snapshot.pkt";
    std::ofstream(file) << "old contents";
    writeFileAtomically(file, std::string("new\0contents", 12));
    EXPECT_EQ(contents(file), std::string("new\0contents", 12));
    EXPECT_EQ(listing(dir.path()), std::set<std::string>{"snapshot.pkt"});
}

// Writing past RLIMIT_FSIZE fails with EFBIG after the temporary file exists,
// the one way to make a write fail half-way that works for root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

struct FailureCase {
    const char* name;
    // Prepares the folder and returns the path to write; the old file, where
    // there is one, is dir/"old.pkt".
    std::function<fs::path(const fs::path& dir)> prepare;
    bool needsNonRoot = false;
    std::size_t bytes = 16;
    rlim_t fileSizeLimit = RLIM_INFINITY;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class AtomicFileFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(AtomicFileFailure, KeepsTheOldFileAndLeavesNoTemporaryFile) {
    const FailureCase& c = GetParam();
    if (c.needsNonRoot && ::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    test::TempDir dir;
    std::ofstream(dir / "old.pkt") << "old contents";
    const fs::path target = c.prepare(dir.path());
    const auto before = listing(dir.path());
    const std::string bytes(c.bytes, 'n');
    try {
        FileSizeLimit limit(c.fileSizeLimit);
        writeFileAtomically(target, bytes);
        ADD_FAILURE() << "the write succeeded";
    } catch (const fs::filesystem_error& e) {
        EXPECT_EQ(e.path1(), target);
        EXPECT_TRUE(e.code()) << e.what();
        EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
    }
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(contents(dir / "old.pkt"), "old contents");
    EXPECT_EQ(listing(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, AtomicFileFailure,
    ::testing::Values(
        FailureCase{"WriteFailsHalfWay", [](const fs::path& d) { return d / "old.pkt"; }, false, 1 << 20, 4096},
        FailureCase{"TargetIsAFolder",
                    [](const fs::path& d) {
                        fs::create_directories(d / "folder" / "inside");
                        return d / "folder";
                    }},
        FailureCase{"ParentIsAFile", [](const fs::path& d) { return d / "old.pkt" / "child.pkt"; }},
        FailureCase{"FolderIsReadOnly",
                    [](const fs::path& d) {
                        fs::permissions(d, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                        fs::perm_options::remove);
                        return d / "old.pkt";
                    },
                    true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A writer killed with SIGKILL at each step of a replacement: the file is the
// old one or the new one, whole, and nothing else looks like a finished file.
class AtomicFileKilled : public ::testing::TestWithParam<AtomicWriteStep> {};

std::string patterned(std::size_t size, char seed) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>(seed + static_cast<char>(i % 251));
    return s;
}

std::set<std::string> visible(const fs::path& dir) {
    std::set<std::string> names;
    for (const std::string& n : listing(dir))
        if (!n.starts_with("."))
            names.insert(n);
    return names;
}

std::vector<fs::path> leftovers(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(".seg01.data.tmp-"))
            found.push_back(e.path());
    return found;
}

TEST_P(AtomicFileKilled, LeavesTheOldFileOrTheNewOneWhole) {
    const AtomicWriteStep step = GetParam();
    test::TempDir dir;
    const fs::path file = dir / "seg01.data";
    const std::string old = patterned(300000, 'o');
    const std::string next = patterned(700000, 'n');
    writeFileAtomically(file, old);

    int toParent[2];
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(toParent[0]);
        writeFileAtomically(file, next, [&](AtomicWriteStep at) {
            if (at != step)
                return;
            const char reached = 'k';
            if (::write(toParent[1], &reached, 1) != 1)
                ::_exit(2);
            for (;;)
                ::pause(); // until the parent kills us
        });
        ::_exit(3); // never: the fault point does not return
    }
    ::close(toParent[1]);
    char reached = 0;
    ASSERT_EQ(::read(toParent[0], &reached, 1), 1) << "the writer died before the step";
    ::close(toParent[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    EXPECT_EQ(contents(file), step == AtomicWriteStep::Replaced ? next : old);
    EXPECT_EQ(visible(dir.path()), std::set<std::string>{"seg01.data"});

    // What the dead writer left is hidden, and the next replacement of the
    // file removes it once it is old enough to belong to nobody alive.
    const std::vector<fs::path> left = leftovers(dir.path());
    EXPECT_EQ(left.size(), step == AtomicWriteStep::Replaced ? 0u : 1u);
    for (const fs::path& p : left)
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
    writeFileAtomically(file, "third");
    EXPECT_EQ(contents(file), "third");
    EXPECT_TRUE(leftovers(dir.path()).empty());
}

std::string stepName(const ::testing::TestParamInfo<AtomicWriteStep>& step) {
    static const char* const kNames[] = {"TemporaryCreated", "HalfWritten", "Written", "Flushed", "Replaced"};
    return kNames[static_cast<int>(step.param)];
}

INSTANTIATE_TEST_SUITE_P(Steps, AtomicFileKilled,
                         ::testing::Values(AtomicWriteStep::TemporaryCreated, AtomicWriteStep::HalfWritten,
                                           AtomicWriteStep::Written, AtomicWriteStep::Flushed,
                                           AtomicWriteStep::Replaced),
                         stepName);

// A temporary file of a writer that may still be at work is never touched.
TEST(AtomicFile, AFreshTemporaryFileOfAnotherWriterStays) {
    test::TempDir dir;
    const fs::path file = dir / "seg01.data";
    const fs::path other = dir / ".seg01.data.tmp-0123456789abcdef";
    std::ofstream(other) << "half of another writer's bytes";
    writeFileAtomically(file, "mine");
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(contents(file), "mine");
}

// A fault point that throws ends the write as a failure would: the old file
// stays and no temporary file is left.
TEST(AtomicFile, AFaultPointThatThrowsLeavesTheOldFileAndNoTemporaryFile) {
    test::TempDir dir;
    const fs::path file = dir / "seg01.data";
    writeFileAtomically(file, "old");
    EXPECT_THROW(writeFileAtomically(file, "new", [](AtomicWriteStep s) {
                     if (s == AtomicWriteStep::Written)
                         throw std::runtime_error("fault");
                 }),
                 std::runtime_error);
    EXPECT_EQ(contents(file), "old");
    EXPECT_EQ(listing(dir.path()), std::set<std::string>{"seg01.data"});
}

} // namespace
} // namespace kestros
