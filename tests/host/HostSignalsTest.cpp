// qnv-host ended by SIGTERM or SIGINT, as a service manager or a terminal ends
// it: the module window closes through its own close sequence, the process
// exits, and the databases and the engine's lock folder are left as a clean
// exit leaves them.
#include "ModuleTestWorld.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace kestros {
namespace {

struct SignalCase {
    const char* name;
    int signal;
    bool startUpFails; // the module then waits in a modal message box
};

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

class HostSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(HostSignal, RunsTheCloseSequenceAndExits) {
    const SignalCase& c = GetParam();
    test::HostPlace place;
    test::TempDir lock;
    const std::string database = c.startUpFails ? (place.hostDir() / "no-such-database.fdb").string()
                                                : test::demoCentre("BORVEX").database;
    const QString shot = QString::fromStdString((place.hostDir() / "window.png").string());

    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("FIREBIRD_LOCK"), QString::fromStdString(lock.path().string()));
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(KESTROS_HOST_PATH),
               {QStringLiteral("--database"), QString::fromStdString(database), QStringLiteral("--password"),
                QStringLiteral("masterkey"), QStringLiteral("--open"), QStringLiteral("Kestros"),
                QStringLiteral("--screenshot"), shot});
    ASSERT_TRUE(host.waitForStarted(10000));
    // The screenshot's path on standard output: the window is open (and a
    // start-up message box, when there is one, is up).
    QByteArray out;
    while (!out.contains('\n') && host.waitForReadyRead(60000))
        out += host.readAllStandardOutput();
    ASSERT_EQ(QString::fromLocal8Bit(out).trimmed(), shot) << host.readAllStandardError().toStdString();
    if (!c.startUpFails) {
        ASSERT_GT(filesIn(lock.path()).size(), 1u) << "the databases are open";
    }

    // kill(0) would signal this test's whole process group, ctest included.
    const auto pid = static_cast<pid_t>(host.processId());
    ASSERT_GT(pid, 0) << host.readAllStandardError().toStdString();
    ::kill(pid, c.signal);
    const bool ended = host.waitForFinished(30000);
    if (!ended) {
        host.kill();
        host.waitForFinished(5000);
    }
    const std::string err = host.readAllStandardError().toStdString();
    ASSERT_TRUE(ended) << "qnv-host kept running after the signal\n" << err;
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_EQ(host.exitCode(), 0) << err;
    EXPECT_NE(err.find(std::string("sinal ") + (c.signal == SIGTERM ? "SIGTERM" : "SIGINT") + " recebido"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("qnv-host: janelas fechadas"), std::string::npos) << "the module window closed\n" << err;

    // Nothing of the engine's is left behind but the marker a clean exit leaves.
    for (const std::string& name : filesIn(lock.path()))
        EXPECT_EQ(name, "fb_init") << "lock file left behind";
    // The database is whole: Firebird's own validation finds nothing.
    QProcess gfix;
    gfix.setProcessEnvironment(env);
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-n"),
                                        QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                        QString::fromStdString(test::demoCentre("BORVEX").database)});
    ASSERT_TRUE(gfix.waitForFinished(60000));
    EXPECT_EQ(gfix.exitCode(), 0);
    EXPECT_EQ(gfix.readAll().toStdString(), "");
    EXPECT_GT(test::countOf(test::demoCentre("BORVEX").database, "select count(*) from kestros"), 0);
    EXPECT_FALSE(std::filesystem::exists(place.errorLog()));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, HostSignal,
    ::testing::Values(SignalCase{"TermWithTheLedgerOpen", SIGTERM, false},
                      SignalCase{"IntWithTheLedgerOpen", SIGINT, false},
                      SignalCase{"TermWithAStartUpMessageUp", SIGTERM, true},
                      SignalCase{"IntWithAStartUpMessageUp", SIGINT, true}),
    [](const ::testing::TestParamInfo<SignalCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace kestros
