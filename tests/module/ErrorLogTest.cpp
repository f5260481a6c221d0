/*
 * Tests what happens to an error the module reports: reportModuleError decides from the message
 * whether to show a box, whether to rewrite the text and whether to log it, and appendErrorLog
 * writes the entry to the file. The log is compared byte for byte, since its layout, line ends and
 * encoding are fixed. Further tests write from several processes at once and onto a full disk,
 * where the file must keep whole entries only. Boxes go to a recorder, so the tests can read what
 * the user would have seen. Tests that fork report their child's result through its exit code.
 */
#include "module/ErrorLog.h"
#include "support/MessageRecorder.h"
#include "module/ErrorReport.h"

#include "data/fb/DatabaseError.h"
#include "data/ui/UserMessages.h"
#include "support/ScratchDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestros {
namespace {

using RecordingMessages = test::MessageRecorder;

// Reads in binary mode so that CR LF is compared as written. A file that cannot be opened gives an
// empty string.
std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Time, class and caption are fixed, so that tests vary only the message and, where needed, the
// control with the focus.
ErrorLogEntry entry(std::string message, std::string focused = "BtConsultar") {
    return {"22/12/2026 18:05:09", "kestros::DatabaseError", std::move(message), std::move(focused), "Kestros"};
}

TEST(ErrorLog, FirstEntryCreatesTheFileAndLaterOnesAppendBelowARule) {
    test::TempDir dir;
    const auto log = dir / "QNVError.log";
    ASSERT_TRUE(appendErrorLog(log, entry("connection lost"), LogEncoding::Utf8));
    // A message of several lines keeps its breaks, each written as CR LF.
    ASSERT_TRUE(appendErrorLog(log,
                               {"22/12/2026 18:06:10", "std::runtime_error", "first line\nsecond line\r\nthird", "",
                                "Kestros - BORVEX"},
                               LogEncoding::Utf8));

    // Each entry ends with an empty line and the file ends there. The dashes belong to the entry
    // that follows, which writes them first, so there is no rule waiting at the end. The message's
    // CR LF stays as it is and does not turn into CR CR LF.
    const std::string expected =
        "==============================================================\r\n"
        "\r\n"
        "DATA/HORA............: 22/12/2026 18:05:09\r\n"
        "Tipo de Erro.........: kestros::DatabaseError\r\n"
        "Descrição............: connection lost\r\n"
        "Objeto com foco......: BtConsultar\r\n"
        "Módulo...............: Kestros\r\n"
        "\r\n"
        "\r\n"
        "--------------------------------------------------------------\r\n"
        "\r\n"
        "DATA/HORA............: 22/12/2026 18:06:10\r\n"
        "Tipo de Erro.........: std::runtime_error\r\n"
        "Descrição............: first line\r\nsecond line\r\nthird\r\n"
        "Objeto com foco......: \r\n"
        "Módulo...............: Kestros - BORVEX\r\n"
        "\r\n";
    EXPECT_EQ(readBytes(log), expected);
}

TEST(ErrorLog, WindowsCodePageWritesOneByteACharacter) {
    test::TempDir dir;
    const auto log = dir / "QNVError.log";
    ASSERT_TRUE(appendErrorLog(log, entry("Não foi possível"), LogEncoding::Windows1252));
    const std::string bytes = readBytes(log);
    // E7, E3 and ED are ç, ã and í in Windows-1252; UTF-8 would take two bytes for each.
    EXPECT_NE(bytes.find("Descri\xE7\xE3o............: N\xE3o foi poss\xEDvel\r\n"), std::string::npos);
    // The literal is split because a hex escape swallows all hex digits after it, and the d of
    // "dulo" is one.
    EXPECT_NE(bytes.find("M\xF3" "dulo...............: Kestros\r\n"), std::string::npos);
}

// The folder is not created on the way, and the caller learns of the failure from the return value
// alone.
TEST(ErrorLog, AFolderThatIsMissingWritesNothingAndRaisesNothing) {
    test::TempDir dir;
    EXPECT_FALSE(appendErrorLog(dir / "missing" / "QNVError.log", entry("x"), LogEncoding::Utf8));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// One message and what the user and the log should get from it. Without a boxKind no box may
// appear and boxText is not looked at.
struct HandlerCase {
    const char* name;
    std::string message;
    std::optional<MessageKind> boxKind; // nullopt: nothing shown
    std::string boxText;
    bool logged;
};

class ErrorHandlerTest : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(ErrorHandlerTest, ShowsAndLogsAsTheMessageDemands) {
    const HandlerCase& c = GetParam();
    test::TempDir dir;
    const auto log = dir / "QNVError.log";
    RecordingMessages messages;
    reportModuleError(entry(c.message), log, LogEncoding::Utf8, messages);

    if (c.boxKind) {
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].kind, *c.boxKind);
        EXPECT_EQ(messages.shown[0].title, *c.boxKind == MessageKind::Error ? "Error" : "Information");
        EXPECT_EQ(messages.shown[0].text, c.boxText);
    } else {
        EXPECT_TRUE(messages.shown.empty());
    }
    EXPECT_EQ(std::filesystem::exists(log), c.logged);
    if (c.logged) {
        // The log gets the bare message, ending right at the line break; the hint to call the
        // administrator appears only in the box.
        EXPECT_NE(readBytes(log).find("Descrição............: " + c.message + "\r\n"), std::string::npos);
    }
}

// Follows messages that are shown as they came. The rewritten ones about empty fields go without
// it.
const std::string kHint = "\r\rPara mais informações fale com o Administrador do Sistema";

// A not-null violation is rewritten only if a column can be read from it, and the name is copied
// as spelled, with its quotes and table. The match on "deadlock" depends on case: in lower case it
// is neither shown nor logged, with a capital D it is treated like other messages.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorHandlerTest,
    ::testing::Values(
        HandlerCase{"Plain", "Arithmetic overflow", MessageKind::Information, "Arithmetic overflow" + kHint, true},
        HandlerCase{"NotNull", "validation error for column CODIGO, value \"*** null ***\"", MessageKind::Error,
                    "O campo CODIGO não pode ficar nulo.", false},
        HandlerCase{"NotNullQuotedWithTable",
                    "validation error for column \"KESTROS\".\"VALOR\", value \"*** null ***\"", MessageKind::Error,
                    "O campo \"KESTROS\".\"VALOR\" não pode ficar nulo.", false},
        // With the marker but no column to name, the user still needs the whole message.
        HandlerCase{"NullMarkerWithoutPhrase", "value \"*** null ***\" rejected", MessageKind::Information,
                    "value \"*** null ***\" rejected" + kHint, true},
        HandlerCase{"Deadlock", "deadlock\nupdate conflicts with concurrent update", std::nullopt, "", false},
        HandlerCase{"DeadlockCapitalised", "Deadlock found", MessageKind::Information, "Deadlock found" + kHint, true}),
    [](const ::testing::TestParamInfo<HandlerCase>& p) { return std::string(p.param.name); });

// The missing folder makes the log fail, and the box must show the same text as if it had been
// written.
TEST(ErrorHandler, AnUnwritableLogStillShowsTheBox) {
    test::TempDir dir;
    RecordingMessages messages;
    reportModuleError(entry("disk full"), dir / "no-such-folder" / "QNVError.log", LogEncoding::Utf8, messages);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "disk full" + kHint);
}

// The rewrite relies on Firebird's own wording, so it is checked on a real violation.
TEST(ErrorHandler, RewritesARealNotNullViolation) {
    test::ScratchDatabase db;
    db.run("create table pessoas (codigo integer not null, nome varchar(20))");
    std::string message;
    try {
        db.run("insert into pessoas (codigo, nome) values (null, 'ANA')");
        FAIL() << "the insert was accepted";
    } catch (const DatabaseError& e) {
        // Kept outside the try block, so that the text can be reported after the handler has
        // ended.
        message = e.what();
    }
    test::TempDir dir;
    RecordingMessages messages;
    reportModuleError(entry(message), dir / "QNVError.log", LogEncoding::Utf8, messages);
    ASSERT_EQ(messages.shown.size(), 1u);
    // Firebird stores unquoted names in capitals and quotes them in its message, so pessoas and
    // codigo come back as "PESSOAS"."CODIGO".
    EXPECT_EQ(messages.shown[0].text, "O campo \"PESSOAS\".\"CODIGO\" não pode ficar nulo.") << message;
    EXPECT_FALSE(std::filesystem::exists(dir / "QNVError.log"));
}

// The entry a writer process makes, with a message long enough to need
// several writes of a buffered stream.
ErrorLogEntry entryOf(int process, int n) {
    // Process and number make each of the 600 messages different, so no two entries fall together
    // in the sets compared below.
    std::string message = "processo " + std::to_string(process) + " entrada " + std::to_string(n);
    for (int i = 0; i < 40; ++i)
        message += "\nlinha " + std::to_string(i) + " da mensagem, com acentuação: " + std::string(150, 'x');
    return {"23/12/2026 10:00:00", "kestros::DatabaseError", message, "Grade", "Kestros " + std::to_string(process)};
}

// Builds the expected entry independently of the logger, without the rule above it. It takes
// messages with bare LF only; an existing CR LF would come out as CR CR LF.
std::string expectedBody(const ErrorLogEntry& e) {
    std::string crlf = e.message;
    // The step of 2 passes over the CR LF just written. A step of 1 would land on its LF, replace
    // it again and never finish.
    for (std::size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2)
        crlf.replace(at, 1, "\r\n");
    return "DATA/HORA............: " + e.when + "\r\nTipo de Erro.........: " + e.errorClass +
           "\r\nDescrição............: " + crlf + "\r\nObjeto com foco......: " + e.focusedControl +
           "\r\nMódulo...............: " + e.moduleCaption + "\r\n\r\n";
}

// Two hosts with a module window each log at the same moment into the one
// log of the machine: every entry lands whole, once, and the file opens with
// its rule of equals signs exactly once.
TEST(ErrorLog, WritersInSeveralProcessesAtOnceNeverMixTheirEntries) {
    test::TempDir dir;
    const auto log = dir / "QNVError.log";
    constexpr int kProcesses = 4, kEntries = 150;
    // A pipe used as a starting signal. The children block in read for as long as some process
    // holds the write end, and get 0, the end of the file, once the last copy is closed. That is
    // why each child closes its own copy of go[1] first, and why the parent closes its copy only
    // after all the forks.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit and so never returns into GoogleTest, nor does it run the
        // destructor of dir, which belongs to the parent.
        if (child == 0) {
            ::close(go[1]);
            char start = 0;
            if (::read(go[0], &start, 1) != 0) // all start together, when the pipe closes
                ::_exit(2);
            for (int n = 0; n < kEntries; ++n)
                if (!appendErrorLog(log, entryOf(p, n), LogEncoding::Utf8))
                    ::_exit(3);
            ::_exit(0);
        }
        children.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]);
    // The log may be read only after all writers have ended, and each must have exited with 0.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }

    const std::string bytes = readBytes(log);
    const std::string first = std::string(62, '=') + "\r\n\r\n";
    const std::string between = "\r\n" + std::string(62, '-') + "\r\n\r\n";
    ASSERT_TRUE(bytes.starts_with(first));
    std::set<std::string> bodies;
    // Cuts the file at the rule between two entries. The last entry has none after it, so next
    // becomes the end of the file, and setting at to it ends the loop.
    for (std::size_t at = first.size(); at < bytes.size();) {
        std::size_t next = bytes.find(between, at);
        if (next == std::string::npos)
            next = bytes.size();
        bodies.insert(bytes.substr(at, next - at));
        at = next == bytes.size() ? next : next + between.size();
    }
    std::set<std::string> expected;
    for (int p = 0; p < kProcesses; ++p)
        for (int n = 0; n < kEntries; ++n)
            expected.insert(expectedBody(entryOf(p, n)));
    EXPECT_EQ(bodies.size(), expected.size());
    // Compared as a plain condition, so a failure prints this short text and not both sets of long
    // entries.
    EXPECT_TRUE(bodies == expected) << "entries were torn or mixed";
    // Starting at 1 skips the opening rule: only 61 of its 62 signs are left from there, so a hit
    // would have to be a second one.
    EXPECT_EQ(bytes.find(std::string(62, '='), 1), std::string::npos);
}

// Writing past RLIMIT_FSIZE fails as a full disk does (EFBIG instead of
// ENOSPC), for any user, halfway through an entry.
class FileSizeLimit {
public:
    // Lowers the limit for the whole process until the object is destroyed, so the scope around it
    // should hold little besides the writes meant to fail.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // The default action of SIGXFSZ would end the test process. With the signal ignored, the
        // write just returns an error.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard one stays, so the destructor can raise the soft
        // one again without special rights.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back first and the signal second, so at no moment does the low limit meet the
    // signal's default action.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    // A copy would restore limit and handler a second time, at a moment of its own.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// A full disk costs the entry that did not fit, never the entries before it:
// the file keeps whole entries only, the box is still shown, and once there
// is room again the next entry follows on its rule.
TEST(ErrorLog, AFullDiskKeepsTheLogWholeAndTheBoxShown) {
    test::TempDir dir;
    const auto log = dir / "QNVError.log";
    ASSERT_TRUE(appendErrorLog(log, entry("first"), LogEncoding::Utf8));
    ASSERT_TRUE(appendErrorLog(log, entry("second"), LogEncoding::Utf8));
    const std::string before = readBytes(log);

    RecordingMessages messages;
    {
        // Leaves room for 60 bytes. The rule with its line breaks alone takes 2 + 62 + 4 = 68, so
        // the write breaks off inside the rule.
        FileSizeLimit full(before.size() + 60);
        EXPECT_FALSE(appendErrorLog(log, entryOf(1, 1), LogEncoding::Utf8));
        reportModuleError(entry("third"), log, LogEncoding::Utf8, messages);
    }
    // Equal to the last byte: whatever part of the failed entries reached the file has been taken
    // out again.
    EXPECT_EQ(readBytes(log), before);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "third" + kHint);

    ASSERT_TRUE(appendErrorLog(log, entry("fourth"), LogEncoding::Utf8));
    const std::string after = readBytes(log);
    EXPECT_EQ(after.substr(0, before.size()), before);
    // The new entry joins straight onto "second", with one rule between them and no trace of the
    // two that failed.
    EXPECT_EQ(after.substr(before.size()), "\r\n" + std::string(62, '-') + "\r\n\r\n" + expectedBody(entry("fourth")));
}

// The same on a real full file system: a small tmpfs in a mount namespace of
// a child process of our own, where the system allows one (root, or user
// namespaces).
TEST(ErrorLog, AFullTmpfsKeepsTheLogWhole) {
    test::TempDir dir;
    const auto mountPoint = dir / "pequeno";
    std::filesystem::create_directories(mountPoint);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The new namespace gives the child a mount table of its own, and making it private keeps
        // the tmpfs from spreading to the rest of the system. Exit code 77 tells the parent that
        // this was not possible, and the test is then skipped.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(77);
        const auto log = mountPoint / "QNVError.log";
        if (!appendErrorLog(log, entry("first"), LogEncoding::Utf8))
            ::_exit(2);
        const std::string before = readBytes(log);
        // Fill the file system to its last few bytes.
        {
            // Writes and flushes blocks of 1 KB until one fails. The flush matters: without it the
            // stream could hold data back and notice the full file system late. The braces close
            // the file before the log is tried.
            std::ofstream filler(mountPoint / "ocupado", std::ios::binary);
            const std::string block(1024, 'f');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
                filler.flush();
        }
        if (appendErrorLog(log, entryOf(2, 2), LogEncoding::Utf8))
            ::_exit(3); // it cannot have fitted
        if (readBytes(log) != before)
            ::_exit(4);
        // Gives the space back, so the next entry must succeed and follow directly on the first.
        std::filesystem::remove(mountPoint / "ocupado");
        if (!appendErrorLog(log, entry("again"), LogEncoding::Utf8))
            ::_exit(5);
        if (readBytes(log) != before + "\r\n" + std::string(62, '-') + "\r\n\r\n" + expectedBody(entry("again")))
            ::_exit(6);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // Child codes: 2, the first entry was refused; 3, the long entry was accepted on the full file
    // system; 4, the failed entry changed the log; 5, the entry after making room was refused; 6,
    // the final content is wrong.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "step that failed (see the test's exit codes)";
}

// The names carry their namespace, for the program's own classes and the standard ones alike.
TEST(ErrorHandler, NamesTheErrorClass) {
    EXPECT_EQ(errorClassName(DatabaseError("x", 1, -1, "")), "kestros::DatabaseError");
    EXPECT_EQ(errorClassName(std::runtime_error("x")), "std::runtime_error");
}

} // namespace
} // namespace kestros
