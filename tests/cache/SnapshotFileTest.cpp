// Snapshot files under folders and names that are not ASCII, as a host in
// "C:\Usuários\..." has them: the path must be read as the UTF-8 it is
// written in, on every system.
#include "cache/SnapshotCache.h"

#include "data/dataset/MemTable.h"
#include "data/platform/Utf8Path.h"
#include "support/Environment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kestros {
namespace {

namespace fs = std::filesystem;

class SnapshotFile : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("QNV_HOST_DIR"))
            saved_ = v;
        host_ = dir_.path() / platform::pathFromUtf8("Usuários/Conceição");
        fs::create_directories(host_);
        test::setEnv("QNV_HOST_DIR", platform::utf8FromPath(host_));
    }
    void TearDown() override {
        if (saved_)
            test::setEnv("QNV_HOST_DIR", *saved_);
        else
            test::unsetEnv("QNV_HOST_DIR");
    }

    static TableData payees() {
        TableData t;
        t.addField({"NOME", DataType::String, 40, 0, "\"FAVORECIDOS\".\"NOME\""});
        t.appendRow({Value("João Conceição")});
        t.appendRow({Value("Ângela Araújo")});
        return t;
    }

    test::TempDir dir_;
    fs::path host_;
    std::optional<std::string> saved_;
};

TEST_F(SnapshotFile, ASnapshotUnderAnAccentedFolderAndNameReadsBack) {
    const std::string name = "Lançamentos.data";
    cache::saveSnapshot(payees(), name);

    // The file is where the UTF-8 names say, spelt as they are.
    const fs::path expected = host_ / "TempData" / platform::pathFromUtf8(name);
    EXPECT_EQ(cache::snapshotPath(name), expected);
    bool found = false;
    for (const auto& entry : fs::directory_iterator(host_ / "TempData"))
        found = found || entry.path().filename().u8string() == u8"Lançamentos.data";
    EXPECT_TRUE(found);

    const auto table = cache::loadSnapshot(name);
    ASSERT_EQ(table->recordCount(), 2u);
    table->first();
    EXPECT_EQ(table->fieldByName("NOME").asString(), "João Conceição");
}

TEST_F(SnapshotFile, ReplacingASnapshotKeepsOnlyTheNewRows) {
    cache::saveSnapshot(payees(), "seg13.data");
    TableData one = payees();
    for (auto& c : one.columns)
        c.truncate(1);
    one.rowCount = 1;
    cache::saveSnapshot(one, "seg13.data");
    EXPECT_EQ(cache::loadSnapshot("seg13.data")->recordCount(), 1u);
    // No temporary file of the replacement is left beside it.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(host_ / "TempData"))
        ++files;
    EXPECT_EQ(files, 1u);
}

} // namespace
} // namespace kestros
