#include "data/packet/AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <sys/resource.h>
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

} // namespace
} // namespace kestros
