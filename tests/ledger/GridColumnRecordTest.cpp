#include "ledger/GridColumnRecord.h"
#include "ledger/LedgerError.h"
#include "support/Environment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kestros {
namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Points the per-user settings root at a temporary folder for one test.
class GridColumnRecordFile : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("XDG_CONFIG_HOME"))
            saved_ = v;
        test::setEnv("XDG_CONFIG_HOME", dir.path().string());
    }
    void TearDown() override {
        if (saved_)
            test::setEnv("XDG_CONFIG_HOME", *saved_);
        else
            test::unsetEnv("XDG_CONFIG_HOME");
    }

    std::filesystem::path recordFile() const {
        return dir / "QNV" / "QNV" / "Config" / "Grids" / "ShowGridColumns.FormPrincipal.Grade.ini";
    }

    test::TempDir dir;
    std::optional<std::string> saved_;
};

TEST_F(GridColumnRecordFile, KeepsTheRegistryLayoutInAFile) {
    EXPECT_EQ(gridColumnSubkey("FormPrincipal", "Grade"), "ShowGridColumns.FormPrincipal.Grade");
    GridColumnRecord record("ShowGridColumns.FormPrincipal.Grade");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "QNV" / "QNV" / "Config" / "Grids")); // opened and created
    record.write("VALOR", true);
    record.write("HISTORICO", false);
    record.write("valor", false); // value names match without regard to case, as in the registry
    EXPECT_EQ(slurp(recordFile()), "[ShowGridColumns.FormPrincipal.Grade]\nVALOR=0\nHISTORICO=0\n");
    EXPECT_EQ(record.read("Valor"), false);
    EXPECT_EQ(record.read("DATA"), std::nullopt);

    // Another window, later, reads what this one wrote.
    GridColumnRecord again("ShowGridColumns.FormPrincipal.Grade");
    again.write("DATA", true);
    EXPECT_EQ(again.read("HISTORICO"), false);
    EXPECT_EQ(again.read("DATA"), true);
    EXPECT_EQ(slurp(recordFile()), "[ShowGridColumns.FormPrincipal.Grade]\nVALOR=0\nHISTORICO=0\nDATA=1\n");
}

TEST_F(GridColumnRecordFile, FailsLoudlyWhenTheKeyCannotBeOpenedOrWritten) {
    EXPECT_THROW(GridColumnRecord("../escape"), LedgerError);
    EXPECT_THROW(GridColumnRecord(""), LedgerError);
    {
        GridColumnRecord record("ShowGridColumns.FormPrincipal.Grade");
        EXPECT_THROW(record.write("A/B", true), LedgerError);
        // A folder where the file should be: the write cannot replace it.
        std::filesystem::create_directories(recordFile());
        EXPECT_THROW(record.write("VALOR", true), LedgerError);
    }
    // A file where the key's folder should be.
    std::filesystem::remove_all(dir / "QNV");
    std::ofstream(dir / "QNV") << "not a folder";
    EXPECT_THROW(GridColumnRecord("ShowGridColumns.FormPrincipal.Grade"), LedgerError);
}

} // namespace
} // namespace kestros
