/*
 * Runs a print scheduler of its own inside a temporary folder and drives it with the CUPS command
 * line tools. Construction writes the configuration, starts the process and polls until it
 * answers; destruction stops it. Tools and client libraries in this process reach it through the
 * CUPS_SERVER environment variable, which is therefore shared state. Results are read from disk
 * rather than through an API: job ids, copies and submitted documents from the spool folder,
 * printed PDFs from the driver's output folder.
 */
#include "PrivateCups.h"

#include <QElapsedTimer>
#include <QThread>

#include <fstream>
#include <regex>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

// Handed to each child as it is now, so a CUPS_SERVER set earlier in this process reaches the
// tools started afterwards.
extern char** environ;

namespace kestros::test {
namespace {

// `command` found on PATH, both its outputs to `output`; its pid, or -1.
pid_t spawn(const std::vector<std::string>& command, const std::filesystem::path& output) {
    // The file actions run in the order they are added: descriptor 1 must already point at the
    // file when it is duplicated onto 2, or errors would go elsewhere. Input comes from /dev/null
    // so that a tool asking a question gets end of file instead of hanging.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits for `pid` until `ms` have passed; true once it has ended.
bool waitFor(pid_t pid, int ms) {
    // The process is checked before the deadline, so even a wait of 0 ms looks once. A true result
    // means the child has been reaped: its pid must not be signalled or waited for again.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        ::usleep(5000);
    }
}

void writeFile(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The job's copies, from its control file: IPP attributes, each a value tag,
// a 2-byte name length, the name, a 2-byte value length and the value.
int copiesIn(const std::string& control) {
    const std::string name = "copies";
    const std::size_t at = control.find(name);
    // The 6 bytes past the name are the value length (2) and a 4-byte integer. With the name at
    // offset 100, the value occupies 108 to 111, so the text must hold at least 112 bytes. A
    // missing or cut-off attribute counts as one copy.
    if (at == std::string::npos || at + name.size() + 6 > control.size())
        return 1;
    // Unsigned bytes keep values above 127 from being sign-extended; the integer is big-endian, so
    // 0, 0, 0, 2 gives 2.
    const auto* v = reinterpret_cast<const unsigned char*>(control.data() + at + name.size() + 2);
    return (v[0] << 24) | (v[1] << 16) | (v[2] << 8) | v[3];
}

} // namespace

// A failed start does not throw. It may already have set CUPS_SERVER, which is cleared so that
// later clients are not sent to a socket nobody serves.
PrivateCups::PrivateCups() {
    running_ = start();
    if (!running_)
        ::unsetenv("CUPS_SERVER");
}

PrivateCups::~PrivateCups() { stopScheduler(); }

// Asking also reaps a scheduler that has ended, and forgets its pid so that stopScheduler cannot
// signal an unrelated process that later gets the same number.
bool PrivateCups::schedulerRunning() {
    if (cupsd_ > 0 && ::waitpid(cupsd_, nullptr, WNOHANG) == cupsd_)
        cupsd_ = -1;
    return cupsd_ > 0;
}

void PrivateCups::stopScheduler() {
    if (!schedulerRunning())
        return;
    ::kill(cupsd_, SIGTERM);
    // SIGTERM gets five seconds to work; after SIGKILL the wait can block, since the process
    // cannot ignore that signal.
    if (!waitFor(cupsd_, 5000)) {
        ::kill(cupsd_, SIGKILL);
        ::waitpid(cupsd_, nullptr, 0);
    }
    cupsd_ = -1;
}

bool PrivateCups::start() {
    const std::filesystem::path& r = dir_.path();
    for (const char* sub : {"spool", "tmp", "cache", "state", "log", "run", "out", "anon", "pdfspool"})
        std::filesystem::create_directories(r / sub);
    // Writable by everyone with the sticky bit, like /tmp, because the scheduler runs its helpers
    // as the user lp.
    std::filesystem::permissions(r / "tmp", std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    const std::string root = r.string();
    writeFile(r / "cups-files.conf", "ServerRoot " + root + "\nRequestRoot " + root + "/spool\nTempDir " + root +
                                         "/tmp\nCacheDir " + root + "/cache\nStateDir " + root +
                                         "/state\nAccessLog " + root + "/log/access_log\nErrorLog " + root +
                                         "/log/error_log\nPageLog " + root +
                                         "/log/page_log\nUser lp\nGroup lp\nSystemGroup root\n");
    // No TCP port: the socket in the folder is enough and cannot collide.
    writeFile(r / "cupsd.conf", "Listen " + root +
                                    "/run/cups.sock\nDefaultAuthType None\nLogLevel warn\nPreserveJobFiles Yes\n"
                                    "<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n</Limit>\n</Policy>\n"
                                    "<Location />\nOrder allow,deny\nAllow all\n</Location>\n");
    writeFile(r / "cups-pdf.conf", "Out " + root + "/out\nAnonDirName " + root + "/anon\nSpool " + root + "/pdfspool\n");

    // The bind mount puts the test's driver settings over the system file, and the private mount
    // namespace keeps that invisible to the rest of the machine. If the mount fails, && keeps the
    // scheduler from starting. exec and -f keep it in the foreground under the spawned pid, so
    // signals sent to that pid reach it.
    const std::string script = "mount --bind '" + (r / "cups-pdf.conf").string() +
                               "' /etc/cups/cups-pdf.conf && exec cupsd -f -c '" + (r / "cupsd.conf").string() +
                               "' -s '" + (r / "cups-files.conf").string() + "'";
    cupsd_ = spawn({"unshare", "--mount", "--propagation", "private", "sh", "-c", script}, r / "cupsd.out");
    if (cupsd_ < 0) {
        whyNot_ = "unshare could not start";
        return false;
    }
    // The tools this process runs find the scheduler through CUPS_SERVER.
    ::setenv("CUPS_SERVER", (r / "run" / "cups.sock").c_str(), 1);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        // Checked first in each round, so a failed mount or a rejected configuration is reported
        // with its output at once, not after the ten seconds.
        if (!schedulerRunning()) {
            whyNot_ = "the private scheduler stopped: " + readFile(r / "cupsd.out");
            return false;
        }
        // lpstat -r answers 0 even with no scheduler: its words tell.
        if (run({"lpstat", "-r"}).find("is running") != std::string::npos)
            return true;
        QThread::msleep(20);
    }
    whyNot_ = "the private scheduler did not answer";
    return false;
}

// Returns what the tool printed, errors included, but not its exit status. Every call truncates
// the same file, so calls must not overlap. A tool still running after 20 seconds is killed, and
// whatever it had written is returned.
std::string PrivateCups::run(const std::vector<std::string>& command) const {
    const std::filesystem::path output = dir_ / "tool.out";
    const pid_t pid = spawn(command, output);
    if (pid < 0)
        return {};
    if (!waitFor(pid, 20000)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    return readFile(output);
}

void PrivateCups::addQueue() const {
    // Placed after -p, -E enables the queue and makes it accept jobs; before it, the option would
    // ask for encryption. The queue has to exist before the next command can make it the default.
    run({"lpadmin", "-p", kQueue, "-E", "-v", "cups-pdf:/", "-P", "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"});
    run({"lpadmin", "-d", kQueue});
}

void PrivateCups::removeQueue() const { run({"lpadmin", "-x", kQueue}); }

int PrivateCups::lastJobId() const {
    int last = 0;
    // The whole name must match, so c00012 counts as job 12 while the document file d00012-001 is
    // passed over. An empty spool gives 0.
    const std::regex control(R"(c(\d+))");
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "spool")) {
        std::smatch m;
        const std::string name = e.path().filename().string();
        if (std::regex_match(name, m, control))
            last = std::max(last, std::stoi(m[1]));
    }
    return last;
}

std::optional<PrivateCups::Job> PrivateCups::waitForJob(int id, int timeoutMs) const {
    char number[16];
    // Spool names pad the id to five digits, so job 7 is c00007 and d00007-001, while the driver's
    // file name ends in the plain job_7.pdf.
    std::snprintf(number, sizeof number, "%05d", id);
    const std::string suffix = "job_" + std::to_string(id) + ".pdf";
    QElapsedTimer clock;
    clock.start();
    // The trailing space keeps job 1 from matching the listing of job 12.
    const std::string done = std::string(kQueue) + "-" + std::to_string(id) + " ";
    while (clock.elapsed() < timeoutMs) {
        // The driver's file is whole once the scheduler calls the job completed.
        if (run({"lpstat", "-W", "completed", "-o"}).find(done) == std::string::npos) {
            QThread::msleep(20);
            continue;
        }
        for (const auto& e : std::filesystem::directory_iterator(dir_ / "out")) {
            const std::string name = e.path().filename().string();
            // Only the end of the name is compared, because the driver puts the title before it.
            // The underscore in the suffix keeps job_17.pdf from passing for job 7.
            if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                return Job{dir_ / "spool" / ("d" + std::string(number) + "-001"),
                           copiesIn(readFile(dir_ / "spool" / ("c" + std::string(number)))), e.path()};
        }
        QThread::msleep(20);
    }
    // The time limit is checked only between rounds, so a slow lpstat can stretch the wait beyond
    // it.
    return std::nullopt;
}

} // namespace kestros::test
