/*
 * Runs the demo data program as a child process through the shell and judges it by its exit code,
 * its captured output and what it leaves on disk. Each test has a temporary folder of its own,
 * which serves as the program's working directory and holds the captured output. Databases the
 * program wrote are read back with SQL over a separate attachment. The tests expect 0 for success,
 * 2 for a bad command line and 1 when the target already exists.
 */
#include "schema/DemoData.h"
#include "support/TempDir.h"
#include "tests/schema/DbQuery.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kestros::demo {
namespace {

// Runs the program in the output file's folder, its output into that file;
// returns its exit code.
int run(const std::string& arguments, const std::filesystem::path& output) {
    // The cd makes relative names such as "d" and "f.fdb" resolve inside the test's folder, where
    // a stray file is noticed. The arguments stay unquoted so that the shell splits them into
    // words, so a path among them must hold no spaces.
    const std::string command = "cd '" + output.parent_path().string() + "' && " + KESTROS_DEMO_DATA_EXE + " " +
                                arguments + " > '" + output.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // system() returns a wait status, not the exit code. A shell that did not exit normally gives
    // -1, which no test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct UsageCase {
    const char* name;
    const char* arguments;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class DemoDataCliUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(DemoDataCliUsage, RefusesWithUsageAndWritesNothing) {
    test::TempDir dir;
    EXPECT_EQ(run(GetParam().arguments, dir / "out.txt"), 2) << readAll(dir / "out.txt");
    EXPECT_NE(readAll(dir / "out.txt").find("uso:"), std::string::npos);
    // The redirection itself creates out.txt, so a count of 1 means that neither "d" nor "f.fdb"
    // was made.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "only the output file";
}

// 2023-02-29 is well formed, but 2023 is no leap year; 12x starts with a valid number. Both would
// slip through a loose parse. The names become part of the test names, so they must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DemoDataCliUsage,
                         ::testing::Values(UsageCase{"NoArguments", ""},
                                           UsageCase{"BothModes", "--out d --large-ledger f.fdb --rows 5"},
                                           UsageCase{"RowsMissing", "--large-ledger f.fdb"},
                                           UsageCase{"ZeroRows", "--large-ledger f.fdb --rows 0"},
                                           UsageCase{"RowsNotANumber", "--large-ledger f.fdb --rows 12x"},
                                           UsageCase{"NoSuchDay", "--out d --today 2023-02-29"},
                                           UsageCase{"DateNotIso", "--out d --today 17/03/2024"},
                                           UsageCase{"ValueMissing", "--out"},
                                           UsageCase{"UnknownOption", "--out d --verbose"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(DemoDataCli, HelpPrintsTheUsageAloneAndSucceeds) {
    test::TempDir dir;
    // The third option string is a valid request plus --help: help must win, and "d" must not
    // appear. Each run overwrites out.txt, so one file remains after all three.
    for (const char* option : {"--help", "-h", "--out d --help"}) {
        const std::filesystem::path out = dir / "out.txt";
        EXPECT_EQ(run(option, out), 0) << option;
        const std::string text = readAll(out);
        // With position 0, rfind can match only at the very start, so nothing may be printed
        // before the usage.
        EXPECT_EQ(text.rfind("uso: kestros-demo-data", 0), 0u) << option << ": " << text;
        EXPECT_EQ(text.find("argumento desconhecido"), std::string::npos) << option << ": " << text;
        EXPECT_NE(text.find("não acrescenta"), std::string::npos) << "says --large-ledger replaces, not adds";
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "only the output file";
}

TEST(DemoDataCli, WritesTheSetOnceAndReplacesItOnlyWhenForced) {
    test::TempDir dir;
    const std::filesystem::path out = dir / "set";
    ASSERT_EQ(run("--out " + out.string() + " --today 2024-03-15", dir / "1.txt"), 0) << readAll(dir / "1.txt");
    const std::string printed = readAll(dir / "1.txt");
    for (const auto& file : demoSetFiles(out)) {
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_NE(printed.find(file.filename().string()), std::string::npos) << printed;
    }
    const std::string borvex = (out / "kestros_borvex.fdb").string();
    // Counted after the first run, this shows that the table has rows, without which the zero
    // expected after the refused run would prove nothing.
    const std::int64_t rows = test::count(borvex, "select count(*) from kestros");

    // The later date marks the second run: a row dated after 2024-03-15 could only have come from
    // it.
    EXPECT_EQ(run("--out " + out.string() + " --today 2024-04-20", dir / "2.txt"), 1);
    EXPECT_NE(readAll(dir / "2.txt").find("--force"), std::string::npos) << readAll(dir / "2.txt");
    EXPECT_EQ(test::count(borvex, "select count(*) from kestros where DATA > '2024-03-15'"), 0) << "left alone";

    ASSERT_EQ(run("--out " + out.string() + " --today 2024-04-20 --force", dir / "3.txt"), 0) << readAll(dir / "3.txt");
    EXPECT_GT(test::count(borvex, "select count(*) from kestros where DATA = '2024-04-20'"), 0);
    EXPECT_GT(rows, 0);
}

TEST(DemoDataCli, LargeLedgerMakesAMainDatabaseWithExactlyThatManyEntries) {
    test::TempDir dir;
    // "sub" does not exist yet, so the program has to create the parent folder itself.
    const std::filesystem::path file = dir / "sub" / "large.fdb";
    ASSERT_EQ(run("--large-ledger " + file.string() + " --rows 2500 --today 2024-03-15", dir / "1.txt"), 0)
        << readAll(dir / "1.txt");
    EXPECT_EQ(test::count(file.string(), "select count(*) from kestros"), 2500);
    EXPECT_EQ(test::count(file.string(), "select count(*) from kestros where DATA = '2024-03-15'"), 500);
    EXPECT_GT(test::count(file.string(), "select count(*) from favorecidos_kestros"), 0);
    EXPECT_NE(readAll(dir / "1.txt").find("2500 lançamentos"), std::string::npos) << readAll(dir / "1.txt");
    // The file exists now and --force is absent, so the run must fail and leave 2500 entries,
    // neither 10 nor 2510.
    EXPECT_EQ(run("--large-ledger " + file.string() + " --rows 10", dir / "2.txt"), 1);
    EXPECT_EQ(test::count(file.string(), "select count(*) from kestros"), 2500);
}

} // namespace
} // namespace kestros::demo
