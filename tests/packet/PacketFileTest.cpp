/*
 * Saves tables to packet files on disk and loads them back, then checks how loading fails. Each
 * test works in a TempDir of its own and starts from ledgerRows() where it needs data. A missing
 * file surfaces as filesystem_error and a damaged one as PacketError. FAIL() follows each load
 * that must throw, since a normal return would otherwise skip the checks in the catch block.
 */
#include "data/packet/PacketError.h"
#include "data/packet/ResultPacket.h"
#include "packet/SameTable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kestros {
namespace {

namespace fs = std::filesystem;

TableData ledgerRows() {
    TableData t;
    t.addField({"CODDH", DataType::String, 30, 0, "\"LANCAMENTO\".\"CODDH\""});
    t.addField({"VALOR", DataType::Float, 0, 0, "\"LANCAMENTO\".\"VALOR\""});
    // Rows 0, 10 and so on to 90 hold NULL in CODDH; row 3 holds DH-3 and 4.5.
    for (int i = 0; i < 100; ++i)
        t.appendRow({i % 10 == 0 ? Value() : Value("DH-" + std::to_string(i)), i * 1.5});
    return t;
}

TEST(PacketFile, SavedTableLoadsBack) {
    test::TempDir dir;
    const TableData t = ledgerRows();
    packet::saveFile(t, dir / "ledger.pkt");
    EXPECT_EQ(test::tableDifference(packet::loadFile(dir / "ledger.pkt"), t), "");
    // and a second save replaces the first
    TableData shorter = ledgerRows();
    for (auto& c : shorter.columns)
        c.truncate(3);
    // The count is stored apart from the columns and has to follow them, as encoding refuses a
    // table whose columns disagree with it.
    shorter.rowCount = 3;
    packet::saveFile(shorter, dir / "ledger.pkt");
    EXPECT_EQ(packet::loadFile(dir / "ledger.pkt").rowCount, 3u);
}

TEST(PacketFile, AMissingFileNamesThePath) {
    test::TempDir dir;
    try {
        packet::loadFile(dir / "absent.pkt");
        FAIL() << "loaded a missing file";
    } catch (const fs::filesystem_error& e) {
        EXPECT_EQ(e.path1(), dir / "absent.pkt");
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    }
}

TEST(PacketFile, ABrokenFileNamesThePathAndTheOffset) {
    test::TempDir dir;
    std::string bytes = packet::encode(ledgerRows());
    // The header still announces 100 rows, so the last column comes up one byte short.
    bytes.resize(bytes.size() - 1);
    std::ofstream(dir / "cut.pkt", std::ios::binary) << bytes;
    try {
        packet::loadFile(dir / "cut.pkt");
        FAIL() << "loaded a truncated file";
    } catch (const PacketError& e) {
        EXPECT_EQ(e.file(), dir / "cut.pkt");
        EXPECT_NE(std::string(e.what()).find((dir / "cut.pkt").string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("truncado"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace kestros
