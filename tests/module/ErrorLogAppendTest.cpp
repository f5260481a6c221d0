// Appending to the error log where only the end may change: each entry after
// what the file already holds, whoever else is writing. These run on every
// system; on Windows a handle that may truncate does not append by itself.
#include "module/ErrorLog.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace kestros {
namespace {

std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ErrorLogEntry entry(std::string message) {
    return {"02/01/2027 10:00:00", "kestros::DatabaseError", std::move(message), "BtConsultar", "Kestros"};
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

TEST(ErrorLogAppend, ALaterEntryLeavesTheEarlierBytesAsTheyWere) {
    test::TempDir dir;
    const auto log = dir / "QNVError.log";
    ASSERT_TRUE(appendErrorLog(log, entry("primeira"), LogEncoding::Utf8));
    const std::string first = readBytes(log);
    ASSERT_TRUE(appendErrorLog(log, entry("segunda"), LogEncoding::Utf8));
    ASSERT_TRUE(appendErrorLog(log, entry("terceira"), LogEncoding::Utf8));

    const std::string all = readBytes(log);
    ASSERT_GT(all.size(), first.size());
    EXPECT_EQ(all.substr(0, first.size()), first);
    EXPECT_LT(all.find("segunda"), all.find("terceira"));
    EXPECT_EQ(occurrences(all, "==============================================================\r\n"), 1u);
}

TEST(ErrorLogAppend, TwoHundredEntriesFromEightThreadsAreAllThereWhole) {
    test::TempDir dir;
    const auto log = dir / "QNVError.log";
    constexpr int kThreads = 8;
    constexpr int kEach = 25;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&log, t] {
            for (int i = 0; i < kEach; ++i)
                appendErrorLog(log, entry("erro " + std::to_string(t) + "-" + std::to_string(i) + " fim"),
                               LogEncoding::Utf8);
        });
    for (auto& w : writers)
        w.join();

    const std::string all = readBytes(log);
    // One opening rule at the very start, a separating one before each later entry.
    EXPECT_EQ(all.rfind("==============================================================\r\n", 0), 0u);
    EXPECT_EQ(occurrences(all, "\r\n--------------------------------------------------------------\r\n"),
              static_cast<std::size_t>(kThreads * kEach - 1));
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; ++i) {
            const std::string line = "Descrição............: erro " + std::to_string(t) + "-" + std::to_string(i) +
                                     " fim\r\n";
            EXPECT_EQ(occurrences(all, line), 1u) << line;
        }
}

} // namespace
} // namespace kestros
