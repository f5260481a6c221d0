// kestros-statements as a user runs it: the host's settings, the demo
// databases, its exit status, an interruption, the multi-tier mode.
#include "BatchReadBack.h"
#include "ExternalReaders.h"
#include "ModuleTestWorld.h"
#include "WindowHost.h"

#include "data/format/DateTimeFormat.h"
#include "reports/batch/StatementBatchRun.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <set>

namespace kestros {
namespace {

// Starts the kestros-statements program as a separate process and judges it by its exit status,
// its two output streams and the files it leaves. Most tests build an argument list for a demo
// centre's whole period, run the program to its end and then read the summary CSV, which leads
// them to the statements. Host settings reach the program through the environment or a named
// settings file, so these must be written before it starts. The interruption test drives the
// process itself, because it has to signal it midway.
struct CommandRun {
    // Stays -1 when the program had to be killed or crashed, a value none of the tests expects.
    int exitCode = -1;
    std::string out;
    std::string err;
};

QStringList qArgs(const std::vector<std::string>& args) {
    QStringList list;
    for (const std::string& a : args)
        list << QString::fromStdString(a);
    return list;
}

// The settings file is the host's (QNV_INI) unless the arguments name one.
void startStatements(QProcess& p, const std::vector<std::string>& args) {
    // Starts from this test's own environment, so a QNV_INI set there reaches the program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("pt_BR.UTF-8"));
    // LC_ALL takes precedence over LANG, so one inherited from the shell would undo the locale set
    // above.
    env.remove(QStringLiteral("LC_ALL"));
    // With QNV_INI gone, the settings can come only from the file named by --ini. The search
    // matches --ini as a separate argument, not the form with an equals sign.
    if (std::find(args.begin(), args.end(), "--ini") != args.end())
        env.remove(QStringLiteral("QNV_INI"));
    // The environment is read when the process starts, so it has to be set before start().
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KESTROS_STATEMENTS_EXE), qArgs(args));
    // ASSERT macros need a function returning void, which is why the process is passed in and not
    // returned.
    ASSERT_TRUE(p.waitForStarted(30000));
}

// Runs the program to its end and collects status and output. A run over two minutes is killed and
// returned with status -1 and empty texts, so the caller's check on the exit code fails instead of
// the test hanging.
CommandRun statements(const std::vector<std::string>& args) {
    QProcess p;
    startStatements(p, args);
    CommandRun run;
    if (!p.waitForFinished(120000)) {
        p.kill();
        // Waits for the killed process to be gone before the QProcess is destroyed.
        p.waitForFinished();
        return run;
    }
    // exitCode() has meaning only after a normal exit, so a crash is turned into -1.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput().toStdString();
    run.err = p.readAllStandardError().toStdString();
    return run;
}

// Serves both the command line and the SQL date literals, so the program and the checking query
// get the same days.
std::string isoDay(DateTime d) { return numericDate(d, DateOrder::YearMonthDay, "-"); }

class StatementsCommandTest : public ::testing::Test {
protected:
    // The whole demo period: every active payee has entries in it.
    std::vector<std::string> over(const demo::DemoCentre& centre, std::vector<std::string> more = {}) const {
        std::vector<std::string> args{"--from", isoDay(centre.stats.firstDay), "--to", isoDay(centre.stats.lastDay),
                                      "--out", out_.path().string()};
        // The extra arguments go last, because a repeated option overrides the earlier one: a case
        // can pass its own --out or --to.
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Returns at most count codes, lowest first. Callers index the result directly, so the centre
    // needs that many active payees.
    std::vector<std::string> activeCodes(const demo::DemoCentre& centre, int count) const {
        return test::textsOf(centre.database, "select first " + std::to_string(count) +
                                                  " codigo from favorecidos_kestros where ativo = 'SIM' order by codigo");
    }

    test::HostPlace place_;
    test::TempDir out_;
};

TEST_F(StatementsCommandTest, WritesTheNamedPayeesStatementsAndTheSummary) {
    // No snapshots: the host never ran, so the centres come from the support database.
    const demo::DemoCentre& norte = test::demoCentre("NORTE");
    const auto codes = activeCodes(norte, 2);
    // The centre is given in lower case and still has to match NORTE.
    const CommandRun run =
        statements(over(norte, {"--centre", "norte", "--payee", codes[0] + "," + codes[1], "--format", "pdf,xlsx"}));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Centro NORTE"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n1/2 "), std::string::npos) << "a plain line per payee off a terminal: " << run.out;
    EXPECT_NE(run.out.find("\n2/2 "), std::string::npos) << run.out;

    const auto records = test::summaryRecords(out_ / reports::kBatchSummaryFileName);
    // The header and one record for each of the two payees; the loop below starts at 1 to pass
    // over the header.
    ASSERT_EQ(records.size(), 3u);
    std::set<std::string> files{reports::kBatchSummaryFileName};
    for (std::size_t r = 1; r < records.size(); ++r) {
        EXPECT_EQ(records[r][0], codes[r - 1]) << "in the order asked";
        EXPECT_EQ(records[r][6], "");
        const std::string& written = records[r][5];
        // The field reads like "a.pdf, a.xlsx". The first name ends at the comma, and the second
        // starts two characters later, past the space.
        const std::size_t comma = written.find(", ");
        ASSERT_NE(comma, std::string::npos) << written;
        files.insert(written.substr(0, comma));
        files.insert(written.substr(comma + 2));
        EXPECT_GE(test::pdfPageCount(out_ / written.substr(0, comma)), 1);
    }
    const auto entries = test::folderEntries(out_.path());
    // Comparing whole sets also catches a stray file that the summary does not list.
    EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()), files);

    // Each statement written is recorded as issued, with the code the summary gives it.
    const std::vector<std::string> issued = test::textsOf(
        test::demoWorld().supportDatabase,
        "select codigo_favorecido || ' ' || codigo || ' ' || centro || ' ' || forma || ' ' || linhas "
        "from extratos_emitidos order by id");
    ASSERT_EQ(issued.size(), 2u);
    // Rebuilds the joined text of one issued row: payee code, verification code (field 7), centre,
    // form and number of entries (field 2). The form is "LOTE PDF XLSX", so it carries both
    // formats in one row. Ordering by id has to give the order of the summary.
    for (std::size_t r = 1; r < records.size(); ++r)
        EXPECT_EQ(issued[r - 1], codes[r - 1] + " " + records[r][7] + " NORTE LOTE PDF XLSX " + records[r][2]);
}

struct StatusCase {
    const char* test;
    std::vector<std::string> arguments;
    int exitCode;
    std::string says; // on the standard error, or the output for 0
};

class StatementsExitStatus : public StatementsCommandTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatementsExitStatus, SaysHowTheRunWent) {
    place_.writeHostSnapshots();
    const StatusCase& c = GetParam();
    const CommandRun run = statements(over(test::demoCentre("BORVEX"), c.arguments));
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    // Help is printed on the standard output, while refusals go to the standard error, so the
    // expected status picks the stream to search.
    EXPECT_NE((c.exitCode == 0 ? run.out : run.err).find(c.says), std::string::npos) << run.out << run.err;
}

// Status 2 is for arguments or settings that are refused, 1 for a run that could not write.
// /dev/null is a device and not a folder, so nothing can be created below it, whatever the user's
// rights.
INSTANTIATE_TEST_SUITE_P(
    Runs, StatementsExitStatus,
    ::testing::Values(StatusCase{"Help", {"--help"}, 0, "uso: kestros-statements"},
                      StatusCase{"BadDate", {"--to", "32/01/2024"}, 2, "--to"},
                      StatusCase{"UnknownCentre", {"--centre", "NENHUM"}, 2, "BORVEX"},
                      StatusCase{"UnknownPayee", {"--payee", "99999"}, 2, "99999"},
                      StatusCase{"NoSettingsFile", {"--ini", "/nonexistent/QNV.ini"}, 2, "/nonexistent/QNV.ini"},
                      StatusCase{"FolderCannotBeMade", {"--out", "/dev/null/extratos"}, 1, "/dev/null/extratos"}),
    [](const auto& p) { return std::string(p.param.test); });

TEST_F(StatementsCommandTest, AnExistingFileFailsItsPayeeUnlessForced) {
    place_.writeHostSnapshots();
    const demo::DemoCentre& borvex = test::demoCentre("BORVEX");
    const auto codes = activeCodes(borvex, 2);
    const auto args = over(borvex, {"--payee", codes[0] + "," + codes[1]});
    ASSERT_EQ(statements(args).exitCode, 0);
    const auto before = test::summaryRecords(out_ / reports::kBatchSummaryFileName);
    // Frees the second payee's name, so the next run meets one file in the way and one free name.
    // With PDF as the only format the field holds a single file name.
    std::filesystem::remove(out_ / before[2][5]);

    const CommandRun again = statements(args);
    // One failed payee is enough for status 1, although the other statement is written.
    EXPECT_EQ(again.exitCode, 1) << again.out << again.err;
    const auto records = test::summaryRecords(out_ / reports::kBatchSummaryFileName);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_NE(records[1][6].find("já existe"), std::string::npos) << records[1][6];
    EXPECT_EQ(records[2][6], "") << "the other payee is written";
    EXPECT_TRUE(std::filesystem::exists(out_ / before[2][5]));

    // Both files exist by now, so status 0 here shows that --force lets them be replaced.
    auto forced = args;
    forced.push_back("--force");
    EXPECT_EQ(statements(forced).exitCode, 0);
}

TEST_F(StatementsCommandTest, AnInterruptionLeavesNoPartialFile) {
    place_.writeHostSnapshots();
    QProcess p;
    // One job takes the payees one after another, so there are still some to come when the signal
    // arrives.
    startStatements(p, over(test::demoCentre("BORVEX"), {"--format", "pdf,tif", "--jobs", "1"}));
    // Interrupted once the first payee is done, with the others to come.
    std::string out;
    // The loop also ends when the program does, so a run that fails early cannot hang the test.
    // Output is gathered before searching, since one read may end in the middle of the marker.
    while (out.find("\n1/") == std::string::npos && p.state() == QProcess::Running) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput().toStdString();
    }
    // A program that ended already has no process id: kill(0) would signal this
    // test's whole process group, ctest included.
    const auto pid = static_cast<pid_t>(p.processId());
    // Ends the test if the run was already over, as an interruption would then prove nothing.
    ASSERT_EQ(p.state(), QProcess::Running) << out << p.readAllStandardError().toStdString();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGINT), 0) << out;
    ASSERT_TRUE(p.waitForFinished(60000));
    out += p.readAllStandardOutput().toStdString();
    const std::string err = p.readAllStandardError().toStdString();
    // An interrupted run exits normally with status 1: the program handles SIGINT itself and is
    // not ended by it.
    EXPECT_EQ(p.exitCode(), 1) << out << err;
    EXPECT_NE(out.find("interrompido"), std::string::npos) << out;
    EXPECT_NE(err.find("SIGINT"), std::string::npos) << err;

    // What is in the folder is exactly what the summary lists, every file whole.
    const auto records = test::summaryRecords(out_ / reports::kBatchSummaryFileName);
    // More payees may finish before the signal takes effect, so only a minimum is certain: the
    // header and one payee.
    ASSERT_GE(records.size(), 2u);
    std::set<std::string> listed{reports::kBatchSummaryFileName};
    for (std::size_t r = 1; r < records.size(); ++r) {
        const std::string& written = records[r][5];
        // Each listed payee has a PDF and a TIFF in the field, split at the comma and space
        // between them.
        const std::string pdf = written.substr(0, written.find(", "));
        listed.insert(pdf);
        listed.insert(written.substr(written.find(", ") + 2));
        EXPECT_GE(test::pdfPageCount(out_ / pdf), 1) << pdf;
    }
    const auto entries = test::folderEntries(out_.path());
    EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()), listed);
    const std::int64_t payees =
        test::countOf(test::demoCentre("BORVEX").database, "select count(*) from favorecidos_kestros where ativo = 'SIM'");
    // One is taken off for the header. Each active payee has entries in the whole period, so fewer
    // records than payees means that some were never reached.
    EXPECT_LT(static_cast<std::int64_t>(records.size()) - 1, payees) << "interrupted before the end";
}

TEST_F(StatementsCommandTest, GoesThroughTheWebServerWhenTheSettingsFileNamedSaysSo) {
    // Has to outlive the command, which connects to its port while running.
    test::InProcessWebServer server;
    // This goes into the same file that --ini names below. The port is taken from the running
    // server, so the server is created first.
    place_.writeSettings({{"WebServerActive", "1"}, {"URLBase", "http://127.0.0.1:" + std::to_string(server.port())}});
    place_.writeHostSnapshots();
    const demo::DemoCentre& litoral = test::demoCentre("LITORAL");
    const std::string code = activeCodes(litoral, 1).front();
    const CommandRun run =
        statements(over(litoral, {"--centre", "LITORAL", "--payee", code, "--ini", place_.settingsFile().string()}));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    const auto records = test::summaryRecords(out_ / reports::kBatchSummaryFileName);
    ASSERT_EQ(records.size(), 2u);
    // Counts straight in the database, so what came through the web server is checked against a
    // figure that did not. BETWEEN includes both end days, as the period does.
    const std::int64_t rows = test::countOf(litoral.database, "select count(*) from kestros where codigo_favorecido = " +
                                                                  code + " and data between '" +
                                                                  isoDay(litoral.stats.firstDay) + "' and '" +
                                                                  isoDay(litoral.stats.lastDay) + "'");
    EXPECT_EQ(records[1][2], std::to_string(rows));
    EXPECT_EQ(test::readStatementPdf(out_ / records[1][5]).rows, static_cast<std::size_t>(rows));
}

} // namespace
} // namespace kestros
