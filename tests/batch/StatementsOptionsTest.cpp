// The command line of kestros-statements.
#include "statements/StatementsOptions.h"

#include <gtest/gtest.h>

namespace kestros {
namespace {

using reports::ExportFormat;
using statements::parseStatementsOptions;

// Parses argument lists without running anything and checks the resulting options or the refusal.
// The valid cases cover both ways of writing a value, separate or after an equals sign, and what
// is filled in when an option is absent. The refused ones append a bad argument to a good line and
// expect a UsageError whose text names the culprit.
TEST(StatementsOptions, TakesEveryOptionInEitherForm) {
    const auto o = parseStatementsOptions({"--from", "01/03/2024", "--to=2024-03-31", "--out", "saida", "--centre", "norte",
                                           "--payee", "7, 12,30", "--format=pdf,XLSX,tiff,pdf", "--jobs", "3",
                                           "--include-empty", "--force", "--ini", "QNV.ini"});
    EXPECT_EQ(o.firstDay.days, DateTime::fromDate(2024, 3, 1).days);
    EXPECT_EQ(o.lastDay.days, DateTime::fromDate(2024, 3, 31).days);
    EXPECT_EQ(o.folder, std::filesystem::path("saida"));
    EXPECT_EQ(o.centre, "norte");
    EXPECT_EQ(o.payeeCodes, (std::vector<std::int32_t>{7, 12, 30}));
    EXPECT_EQ(o.formats, (std::vector<ExportFormat>{ExportFormat::Pdf, ExportFormat::Spreadsheet, ExportFormat::Tiff}));
    EXPECT_EQ(o.jobs, 3u);
    EXPECT_TRUE(o.includeEmpty);
    EXPECT_TRUE(o.force);
    EXPECT_EQ(o.ini, std::filesystem::path("QNV.ini"));
}

TEST(StatementsOptions, DefaultsToEveryPayeeInPdfOnEveryCore) {
    // A period of one day, with the same date at both ends, is accepted. The word all gives an
    // empty list of codes, the same as naming no payee.
    const auto o = parseStatementsOptions({"--from", "2024-03-01", "--to", "2024-03-01", "--out", "x", "--payee", "all"});
    EXPECT_FALSE(o.centre);
    EXPECT_TRUE(o.payeeCodes.empty());
    EXPECT_EQ(o.formats, (std::vector<ExportFormat>{ExportFormat::Pdf}));
    // Zero can only mean that no number was given, since --jobs 0 is refused.
    EXPECT_EQ(o.jobs, 0u);
    EXPECT_FALSE(o.includeEmpty || o.force || o.ini);
}

struct BadLine {
    const char* test;
    std::vector<std::string> arguments;
    std::string says;
};

class BadStatementsLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadStatementsLine, IsRefusedWithWhatIsWrong) {
    std::vector<std::string> args{"--from", "01/03/2024", "--to", "31/03/2024", "--out", "x"};
    // Appended arguments override the good ones: a second --from of 2024-04-01 replaces 1 March
    // and falls after the end on 31 March.
    args.insert(args.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    // An empty case stands for the missing folder: of the six words, the first four keep --from
    // and --to with their values.
    if (GetParam().arguments.empty())
        args.resize(4); // no --out
    try {
        parseStatementsOptions(args);
        FAIL() << "accepted";
    } catch (const statements::UsageError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
    }
}

// 99999999999 is all digits but does not fit a 32-bit code, whose limit is 2147483647. The lone
// --centre works as a missing value because it ends up last on the line.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadStatementsLine,
    ::testing::Values(BadLine{"NoFolder", {}, "--out"},
                      BadLine{"ImpossibleDay", {"--from", "31/02/2024"}, "--from"},
                      BadLine{"OtherDateForm", {"--to", "2024/03/31"}, "--to"},
                      BadLine{"PeriodBackwards", {"--from", "2024-04-01"}, "começa depois"},
                      BadLine{"UnknownOption", {"--bogus"}, "--bogus"},
                      BadLine{"CodeNotANumber", {"--payee", "7,abc"}, "--payee"},
                      BadLine{"CodeTooLong", {"--payee", "99999999999"}, "--payee"},
                      BadLine{"UnknownFormat", {"--format", "pdf,doc"}, "doc"},
                      BadLine{"NoJobs", {"--jobs", "0"}, "--jobs"},
                      BadLine{"FlagWithValue", {"--force=1"}, "--force"},
                      BadLine{"MissingValue", {"--centre"}, "--centre"}),
    [](const auto& p) { return std::string(p.param.test); });

} // namespace
} // namespace kestros
