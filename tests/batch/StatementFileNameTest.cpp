// Statement file names: the same on every file system, never outside the folder.
#include "reports/batch/StatementFileName.h"

#include <gtest/gtest.h>

namespace kestros {
namespace {

// Checks the base name of a statement file, built from a payee's code, name and period, against a
// table of awkward names. Each case gives the part before the dates, and the single test appends
// the same March 2024 period to it.
struct NameCase {
    const char* test;
    std::int32_t code;
    std::string name;
    std::string expected;
};

class StatementFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(StatementFileName, IsMadeOfPlainCharacters) {
    const NameCase& c = GetParam();
    EXPECT_EQ(reports::statementFileBase(c.code, c.name, DateTime::fromDate(2024, 3, 1), DateTime::fromDate(2024, 3, 31)),
              c.expected + "_2024-03-01_2024-03-31");
}

// A run of other characters becomes one underscore and none is left at either end:
// "../../etc/passwd" gives etc_passwd. A name with nothing usable becomes SEM_NOME, and 90 letters
// are cut to 60.
INSTANTIATE_TEST_SUITE_P(
    Names, StatementFileName,
    ::testing::Values(NameCase{"CodePaddedAsTheList", 7, "ANA SOUZA", "0007_ANA_SOUZA"},
                      NameCase{"LongCodeKept", 10100, "RUI", "10100_RUI"},
                      NameCase{"AccentsDropped", 16, "CONCEIÇÃO GONÇALVES", "0016_CONCEICAO_GONCALVES"},
                      NameCase{"NoClimbingOut", 12, "../../etc/passwd", "0012_etc_passwd"},
                      NameCase{"ReservedCharacters", 3, "A:B*C?D|E<F>\"G\\H/I", "0003_A_B_C_D_E_F_G_H_I"},
                      NameCase{"PunctuationCollapsed", 1, "JOSÉ D'ÁVILA & FILHOS LTDA.", "0001_JOSE_D_AVILA_FILHOS_LTDA"},
                      NameCase{"NothingLeft", 5, "***", "0005_SEM_NOME"},
                      NameCase{"Empty", 5, "", "0005_SEM_NOME"},
                      NameCase{"LongNameCut", 9, std::string(90, 'X'), "0009_" + std::string(60, 'X')}),
    [](const auto& p) { return std::string(p.param.test); });

} // namespace
} // namespace kestros
