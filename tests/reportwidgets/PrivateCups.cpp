/*
 * Builds a throwaway CUPS scheduler in a temporary folder and reads back what it did with a print
 * job. start() writes the configuration, launches cupsd in its own mount namespace and polls
 * lpstat until the scheduler answers or a limit passes; on success the constructor points this
 * process at the socket. The queue methods and waitForJob() then issue CUPS commands through
 * run(), which passes the same socket. Job data comes from two folders: control and document files
 * from the spool, finished PDFs from the driver's output folder.
 */
#include "PrivateCups.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <fstream>
#include <regex>

namespace kestros::test {
namespace {

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// The temporary stream dies at the end of the statement, so the file is flushed and closed before
// cupsd is launched to read it.
void writeFile(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The job's copies, from its control file: IPP attributes, each a value tag,
// a 2-byte name length, the name, a 2-byte value length and the value.
int copiesIn(const std::string& control) {
    const std::string name = "copies";
    const std::size_t at = control.find(name);
    // Six letters, two length bytes and a four-byte integer make 12 bytes from the match on. A
    // shorter or empty file, or one without the attribute, counts as one copy.
    if (at == std::string::npos || at + name.size() + 6 > control.size())
        return 1;
    // Skips the value length to reach the integer, stored high byte first: 00 00 00 03 gives 3.
    // The unsigned view matters because a plain char of 0x80 or more can be negative and would
    // spoil the OR.
    const auto* v = reinterpret_cast<const unsigned char*>(control.data() + at + name.size() + 2);
    return (v[0] << 24) | (v[1] << 16) | (v[2] << 8) | v[3];
}

} // namespace

PrivateCups::PrivateCups() {
    running_ = start();
    // Set after start() has succeeded, so a failed start leaves this process's printing
    // environment as it was.
    if (running_)
        qputenv("CUPS_SERVER", QFile::encodeName(q(dir_ / "run" / "cups.sock")));
}

PrivateCups::~PrivateCups() {
    // The scheduler has to end here, before the members, its folder among them, are destroyed.
    if (cupsd_.state() != QProcess::NotRunning) {
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(5000)) {
            cupsd_.kill();
            cupsd_.waitForFinished();
        }
    }
}

bool PrivateCups::start() {
    const std::filesystem::path& r = dir_.path();
    for (const char* sub : {"spool", "tmp", "cache", "state", "log", "run", "out", "anon", "pdfspool"})
        std::filesystem::create_directories(r / sub);
    // Mode 1777, as on /tmp: programs that the scheduler runs as lp must be able to create files
    // here too.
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

    const QString conf = q(r / "cupsd.conf");
    const QString files = q(r / "cups-files.conf");
    // The shell is replaced by cupsd through exec, and -f keeps it in the foreground, so cupsd_
    // stays the handle of the scheduler itself. A failed mount stops at the && and never starts
    // cupsd with the system's driver settings.
    const QString script = QStringLiteral("mount --bind '%1' /etc/cups/cups-pdf.conf && exec cupsd -f -c '%2' -s '%3'")
                               .arg(q(r / "cups-pdf.conf"), conf, files);
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    cupsd_.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                             QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"),
                                             script});
    if (!cupsd_.waitForStarted(5000)) {
        whyNot_ = "unshare could not start";
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    const QString socket = q(r / "run" / "cups.sock");
    while (clock.elapsed() < 10000) {
        if (cupsd_.state() == QProcess::NotRunning) {
            whyNot_ = "the private scheduler stopped: " + cupsd_.readAll().toStdString();
            return false;
        }
        QProcess status;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The process-wide variable is not set until start() has returned, so the poll names the
        // socket itself.
        env.insert(QStringLiteral("CUPS_SERVER"), socket);
        status.setProcessEnvironment(env);
        status.start(QStringLiteral("lpstat"), {QStringLiteral("-r")});
        status.waitForFinished(5000);
        // lpstat -r answers 0 even with no scheduler: its words tell.
        if (status.readAllStandardOutput().contains("is running"))
            return true;
        QThread::msleep(20);
    }
    whyNot_ = "the private scheduler did not answer";
    return false;
}

std::string PrivateCups::run(const QString& program, const QStringList& arguments) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), q(dir_ / "run" / "cups.sock"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    p.waitForFinished(20000);
    return p.readAll().toStdString();
}

void PrivateCups::addQueue() const {
    // -E after -p enables the queue and makes it accept jobs. The queue must exist before the
    // second call can make it the default.
    run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QString::fromUtf8(kQueue), QStringLiteral("-E"),
                                    QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                                    QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")});
    run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QString::fromUtf8(kQueue)});
}

void PrivateCups::removeQueue() const {
    run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QString::fromUtf8(kQueue)});
}

int PrivateCups::lastJobId() const {
    int last = 0;
    const std::regex control(R"(c(\d+))");
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "spool")) {
        std::smatch m;
        const std::string name = e.path().filename().string();
        // The whole name must match: c00012 gives 12, while the document file d00012-001 is passed
        // over. Directory order is unspecified, hence the maximum.
        if (std::regex_match(name, m, control))
            last = std::max(last, std::stoi(m[1]));
    }
    return last;
}

std::optional<PrivateCups::Job> PrivateCups::waitForJob(int id, int timeoutMs) const {
    char number[16];
    // Spool names pad the job number to five digits: job 7 has c00007 and d00007-001.
    std::snprintf(number, sizeof number, "%05d", id);
    const std::string suffix = "job_" + std::to_string(id) + ".pdf";
    QElapsedTimer clock;
    clock.start();
    // The trailing space ends the number, so job 7 is not found in the line of job 70. In the same
    // way the "job_" in the suffix keeps job 7 from taking job_17.pdf.
    const std::string done = std::string(kQueue) + "-" + std::to_string(id) + " ";
    while (clock.elapsed() < timeoutMs) {
        // The driver's file is whole once the scheduler calls the job completed.
        if (run(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o")})
                .find(done) == std::string::npos) {
            QThread::msleep(20);
            continue;
        }
        for (const auto& e : std::filesystem::directory_iterator(dir_ / "out")) {
            const std::string name = e.path().filename().string();
            if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                return Job{dir_ / "spool" / ("d" + std::string(number) + "-001"),
                           copiesIn(readFile(dir_ / "spool" / ("c" + std::string(number)))), e.path()};
        }
        QThread::msleep(20);
    }
    return std::nullopt;
}

} // namespace kestros::test
