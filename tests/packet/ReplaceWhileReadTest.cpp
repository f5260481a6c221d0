// A file replaced while someone reads it. On Windows a reader that did not
// open it with FILE_SHARE_DELETE (any C++ stream) blocks the replacement for
// as long as it holds the file; the writer waits a little for it.
#include "data/packet/AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace kestros {
namespace {

namespace fs = std::filesystem;

// The stream opens in binary mode, so the bytes come back as stored, without line-end translation
// on Windows.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A second thread closes the stream after about 300 ms, so on Windows writeFileAtomically meets a
// held file and has to outwait it.
TEST(ReplaceWhileRead, AReaderThatLetsGoSoonDoesNotFailTheReplacement) {
    test::TempDir dir;
    const fs::path file = dir / "seg13.data";
    writeFileAtomically(file, "antigo");
    std::ifstream held(file, std::ios::binary);
    ASSERT_TRUE(held);
    std::thread reader([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        held.close();
    });
    EXPECT_NO_THROW(writeFileAtomically(file, "novo"));
    // The thread uses held by reference, so it has to end before held leaves scope.
    reader.join();
    EXPECT_EQ(readAll(file), "novo");
}

TEST(ReplaceWhileRead, OurOwnReaderNeverStandsInTheWay) {
    test::TempDir dir;
    const fs::path file = dir / "seg07.data";
    // The file exists before the reader starts, and its mebibyte of one letter makes a partial or
    // mixed read show up in the comparison below.
    writeFileAtomically(file, std::string(1 << 20, 'a'));
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done) {
            const std::string bytes = readFileSharingReplace(file);
            ASSERT_TRUE(bytes == std::string(1 << 20, 'a') || bytes == std::string(1 << 20, 'b'));
        }
    });
    // Round 0 writes 'b' over the first 'a', round 1 writes 'a' again, so each replacement changes
    // the contents.
    for (int i = 0; i < 20; ++i)
        writeFileAtomically(file, std::string(1 << 20, i % 2 == 0 ? 'b' : 'a'));
    done = true;
    reader.join();
}

#ifdef _WIN32
TEST(ReplaceWhileRead, AReaderThatNeverLetsGoFailsTheReplacementInsteadOfHanging) {
    test::TempDir dir;
    const fs::path file = dir / "seg01.data";
    writeFileAtomically(file, "antigo");
    std::ifstream held(file, std::ios::binary);
    ASSERT_TRUE(held);
    try {
        writeFileAtomically(file, "novo");
        // ADD_FAILURE records the failure and lets the test go on to close the stream and check
        // the contents.
        ADD_FAILURE() << "the replacement went through a file held open";
    } catch (const fs::filesystem_error& e) {
        EXPECT_NE(std::string(e.what()).find("substituir"), std::string::npos) << e.what();
    }
    held.close();
    EXPECT_EQ(readAll(file), "antigo");
}
#endif

} // namespace
} // namespace kestros
