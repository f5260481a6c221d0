// Prepared reports saved to our own file and opened again: the same pages
// with the same texts at the same places; a damaged file is refused with a
// message and never crashes the reader.
#include "ExportTestBase.h"

#include "reports/engine/PageComposer.h"
#include "reports/model/ReportErrors.h"
#include "reports/output/ExportError.h"
#include "reports/pages/PreparedReportFile.h"

#include <QFile>

#include <zlib.h>

#include <functional>
#include <random>
#include <cstring>

namespace kestros::test {
namespace {

using reports::PreparedReport;

// Reports are saved to a file, loaded and compared page by page, and then the file is damaged in
// many ways to see how the loader answers. The file has a head of 12 bytes, then blocks of two
// 4-byte sizes and zlib data: the first block is the layout, and each page has one after it. One
// suite makes chosen damage and expects a certain message. The last test makes damage from a
// seeded generator, and blocksOf and fileOf let it change the contents while the compression stays
// valid.
QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// A file that cannot be opened is reported as a failure and gives empty bytes.
QByteArray bytesOf(const std::filesystem::path& p) {
    QFile f(q(p));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The ASSERT leaves only this helper, not the test that called it. The file is closed, and so
// flushed, when f goes out of scope, so a load right after sees all the bytes.
void writeBytes(const std::filesystem::path& p, const QByteArray& bytes) {
    QFile f(q(p));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class PreparedFileTest : public ExportTestBase {
protected:
    std::filesystem::path saved() {
        const auto file = dir_ / "extrato.kpr";
        EXPECT_EQ(reports::savePreparedReport(*report_, q(file)), reports::ExportResult::Written);
        return file;
    }
};

// The counts are asserted before the loops because both sides are indexed with a's size. For a
// text's broken lines only their number is compared, not their contents.
void expectSamePage(const reports::PageItems& a, const reports::PageItems& b) {
    EXPECT_EQ(a.paperSize, b.paperSize);
    ASSERT_EQ(a.texts.size(), b.texts.size());
    for (std::size_t i = 0; i < a.texts.size(); ++i) {
        EXPECT_EQ(a.texts[i].text, b.texts[i].text);
        EXPECT_EQ(a.texts[i].box, b.texts[i].box) << a.texts[i].text.toStdString();
        EXPECT_EQ(a.texts[i].style, b.texts[i].style);
        EXPECT_EQ(a.texts[i].lines.size(), b.texts[i].lines.size());
    }
    ASSERT_EQ(a.lines.size(), b.lines.size());
    for (std::size_t i = 0; i < a.lines.size(); ++i) {
        EXPECT_EQ(a.lines[i].from, b.lines[i].from);
        EXPECT_EQ(a.lines[i].to, b.lines[i].to);
    }
}

TEST_F(PreparedFileTest, OpensAgainWithTheSamePagesTextsAndPlacesWithoutItsData) {
    // The pages are composed before saving, because the report they come from is destroyed below.
    std::vector<reports::PageItems> printed;
    for (std::size_t p = 0; p < report_->pageCount(); ++p)
        printed.push_back(reports::composePage(*report_, p, measurer_));
    const auto file = saved();
    report_.reset();
    table_.reset(); // the data is gone: the opened report needs none

    const auto loaded = reports::loadPreparedReport(q(file));
    ASSERT_EQ(loaded->state(), reports::PreparationState::Complete);
    ASSERT_EQ(loaded->pageCount(), printed.size());
    for (std::size_t p = 0; p < printed.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        expectSamePage(reports::composePage(*loaded, p, measurer_), printed[p]);
    }
    // And it exports like the report it was.
    reports::ExportOptions options;
    options.fileName = q(dir_ / "reaberto.pdf");
    exporter(reports::ExportFormat::Pdf).write(*loaded, options, measurer_);
    const std::string text = pdfText(dir_ / "reaberto.pdf");
    // Row 120 and the footer of page 3 come from the end of the report, so the last page was
    // exported too.
    EXPECT_NE(text.find("Lançamento nº 120"), std::string::npos);
    EXPECT_NE(text.find("Página 3"), std::string::npos);
}

TEST_F(PreparedFileTest, AReportStillPreparingIsNotSaved) {
    auto preparing = std::make_shared<PreparedReport>(PreparedReport::Layout{});
    // Ended as Cancelled, the report is not Complete, and saving must throw without leaving a
    // file.
    preparing->finish(reports::PreparationState::Cancelled);
    EXPECT_THROW(reports::savePreparedReport(*preparing, q(dir_ / "parcial.kpr")), reports::ExportError);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "parcial.kpr"));
}

struct BrokenFile {
    const char* name;
    // Takes the bytes of a good file and gives back the damaged ones, so each case starts from a
    // fresh save.
    std::function<QByteArray(QByteArray)> damage;
    const char* message; // a part of what the user is told
};

class BrokenPreparedFileTest : public PreparedFileTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenPreparedFileTest, IsRefusedWithAMessage) {
    const auto file = saved();
    writeBytes(file, GetParam().damage(bytesOf(file)));
    try {
        reports::loadPreparedReport(q(file));
        // FAIL records the failure and returns; by default it does not throw, so the catch below
        // does not see it. An exception of another type is not caught here and fails the test as
        // well.
        FAIL() << "loaded a broken file";
    } catch (const reports::ReportError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

QByteArray patched(QByteArray b, qsizetype at, char value) {
    b[at] = value;
    return b;
}

// Offsets count from the start of the file. Byte 8 lies in the head, and a 2 there is read as a
// newer version. Cutting at 16 leaves the 12-byte head and half of the first block's sizes. Byte
// 22 is 12 + 8 + 2, just past the two-byte zlib header of the layout block, and the XOR makes sure
// that it changes. The last 40 bytes belong to the block of page 3, so the message names that
// page.
INSTANTIATE_TEST_SUITE_P(
    Damage, BrokenPreparedFileTest,
    ::testing::Values(
        BrokenFile{"empty", [](QByteArray) { return QByteArray(); }, "não é um relatório preparado"},
        BrokenFile{"text", [](QByteArray) { return QByteArray("<kestros-report version='1'/>"); },
                   "não é um relatório preparado"},
        BrokenFile{"line_ends_mangled", [](QByteArray b) { return b.remove(4, 1); }, "não é um relatório preparado"},
        BrokenFile{"newer", [](QByteArray b) { return patched(b, 8, 2); }, "versão mais nova"},
        BrokenFile{"cut_in_the_head", [](QByteArray b) { return b.left(16); }, "danificado (cabeçalho"},
        BrokenFile{"cut_in_a_page", [](QByteArray b) { return b.left(b.size() - 40); }, "danificado (página 3"},
        BrokenFile{"trailing_bytes", [](QByteArray b) { return b + QByteArray("xyz"); }, "danificado (fim"},
        BrokenFile{"bad_compression", [](QByteArray b) { return patched(b, 22, static_cast<char>(b[22] ^ 0x55)); },
                   "danificado (cabeçalho"}),
    [](const auto& c) { return std::string(c.param.name); });

// The file's blocks, inflated, so a test can damage what they hold rather
// than their compression (which zlib's own check would catch).
std::vector<std::string> blocksOf(const QByteArray& file) {
    std::vector<std::string> blocks;
    // Blocks start after the head, and the loop goes on while both sizes can still be read.
    for (qsizetype at = 12; at + 8 <= file.size();) {
        std::uint32_t packed = 0, raw = 0;
        // The sizes may lie at any offset, so they are copied out rather than read through a
        // pointer.
        std::memcpy(&packed, file.constData() + at, 4);
        std::memcpy(&raw, file.constData() + at + 4, 4);
        std::string out(raw, '\0');
        // zlib takes the room in the buffer from this variable and puts the length it wrote back
        // into it.
        uLongf length = raw;
        uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                   reinterpret_cast<const Bytef*>(file.constData() + at + 8), packed);
        blocks.push_back(out);
        // A block at 12 with 500 packed bytes is followed by one at 12 + 8 + 500 = 520.
        at += 8 + packed;
    }
    return blocks;
}

// The reverse of blocksOf: it keeps the 12 bytes of the head and packs each block again. The sizes
// and zlib's checksum then fit the damaged contents, so the damage reaches the code that reads
// them.
QByteArray fileOf(const QByteArray& head, const std::vector<std::string>& blocks) {
    QByteArray out = head.left(12);
    for (const std::string& raw : blocks) {
        // compressBound gives the most room that packing may need. compress then sets packed to
        // the length used, and only that many bytes are appended.
        uLongf packed = compressBound(static_cast<uLong>(raw.size()));
        std::string data(packed, '\0');
        compress(reinterpret_cast<Bytef*>(data.data()), &packed, reinterpret_cast<const Bytef*>(raw.data()),
                 static_cast<uLong>(raw.size()));
        const auto rawSize = static_cast<std::uint32_t>(raw.size());
        // uLongf can be 8 bytes wide, and the file's field is 4, so the size is narrowed before
        // its bytes are appended.
        const auto packedSize = static_cast<std::uint32_t>(packed);
        out.append(reinterpret_cast<const char*>(&packedSize), 4);
        out.append(reinterpret_cast<const char*>(&rawSize), 4);
        out.append(data.data(), static_cast<qsizetype>(packed));
    }
    return out;
}

// Whatever a file holds, the reader answers with a report or a ReportError:
// cut anywhere in its head, bytes changed in the file and inside its blocks.
TEST_F(PreparedFileTest, DamageAnywhereIsAnErrorNeverACrash) {
    const auto file = saved();
    const QByteArray good = bytesOf(file);
    const std::vector<std::string> blocks = blocksOf(good);
    ASSERT_EQ(blocks.size(), 4u) << "the layout and three pages";
    // A fixed seed gives the same damage on every run, so a failure can be repeated.
    std::mt19937 random(12345);
    int refused = 0;
    const auto tryLoad = [&](const QByteArray& bytes) {
        writeBytes(file, bytes);
        try {
            const auto report = reports::loadPreparedReport(q(file));
            // Damage may pass the loader and matter only when a page is composed, so each page of
            // a loaded report is composed too.
            for (std::size_t p = 0; p < report->pageCount(); ++p)
                reports::composePage(*report, p, measurer_);
        } catch (const reports::ReportError&) {
            ++refused;
        }
    };
    // Lengths 0 to 299 cut the file in the head and in what follows it; a shorter file gives fewer
    // tries.
    for (qsizetype length = 0; length < std::min<qsizetype>(good.size(), 300); ++length)
        tryLoad(good.left(length));
    for (int i = 0; i < 100; ++i) {
        QByteArray bytes = good;
        bytes[static_cast<qsizetype>(random() % static_cast<unsigned>(bytes.size()))] = static_cast<char>(random());
        tryLoad(bytes);
    }
    for (int i = 0; i < 300; ++i) {
        std::vector<std::string> damaged = blocks;
        // Half of the tries damage the layout block, the others one of the three pages: 1 + (0 to
        // 2).
        std::string& block = damaged[random() % 2 == 0 ? 0 : 1 + random() % 3];
        for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n)
            block[random() % block.size()] = static_cast<char>(random());
        tryLoad(fileOf(good, damaged));
    }
    // There are up to 700 tries. A changed byte may still leave a readable report, a different
    // letter in a text for instance, so not every try has to be refused, only more than 400.
    EXPECT_GT(refused, 400);
}

} // namespace
} // namespace kestros::test
