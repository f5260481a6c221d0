// kestros-statements' progress: a bar rewritten in place on a terminal, a
// plain line per payee elsewhere.
#include "statements/TerminalProgress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace kestros {
namespace {

// Feeds made-up payee outcomes to the progress display and compares the exact characters it
// writes. The display writes to a temporary file, and a flag tells it whether to behave as on a
// terminal, so no real terminal is needed. Calls follow the order of a run: begin, one payeeDone
// per payee, then finish.
reports::PayeeOutcome written(std::int32_t code, std::string name, std::string file) {
    reports::PayeeOutcome o;
    o.payee = {code, std::move(name)};
    o.files = {std::move(file)};
    return o;
}

std::string shownBy(bool terminal, const std::function<void(statements::TerminalProgress&)>& run) {
    // The file is declared before the progress object, so it is closed after that object is
    // destroyed. A file from tmpfile is deleted when closed.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
    statements::TerminalProgress progress(out.get(), terminal);
    run(progress);
    // After the run the position is at the end of what was written, so ftell gives the size to
    // read; rewind then moves back to the start.
    std::string text(static_cast<std::size_t>(std::ftell(out.get())), '\0');
    std::rewind(out.get());
    EXPECT_EQ(std::fread(text.data(), 1, text.size(), out.get()), text.size());
    return text;
}

TEST(TerminalProgress, OffATerminalEveryPayeeIsALineOfItsOwn) {
    reports::PayeeOutcome failed = written(12, "RUI", "");
    // written() puts in one file name even when it is empty, so the list is cleared to stand for a
    // payee with no file.
    failed.files.clear();
    failed.error = "O arquivo x.pdf já existe e não foi substituído";
    reports::PayeeOutcome empty = written(30, "EVA", "");
    empty.files.clear();
    empty.skipped = true;
    const std::string text = shownBy(false, [&](statements::TerminalProgress& p) {
        p.begin(3);
        p.payeeDone(written(7, "ANA", "0007_ANA.pdf"), 1, 3);
        p.payeeDone(failed, 2, 3);
        p.payeeDone(empty, 3, 3);
        p.finish();
    });
    EXPECT_EQ(text, "1/3 0007 - ANA: 0007_ANA.pdf\n"
                    "2/3 0012 - RUI: ERRO: O arquivo x.pdf já existe e não foi substituído\n"
                    "3/3 0030 - EVA: sem lançamentos no período\n");
}

TEST(TerminalProgress, OnATerminalOneBarIsRewrittenAndFailuresStayAboveIt) {
    reports::PayeeOutcome failed = written(12, "RUI", "");
    failed.error = "sem espaço";
    const std::string text = shownBy(true, [&](statements::TerminalProgress& p) {
        p.begin(4);
        p.payeeDone(written(7, "ANA", "0007_ANA.pdf"), 2, 4);
        p.payeeDone(failed, 3, 4);
        p.finish();
    });
    // A carriage return to the start of the line, then the terminal sequence that erases to its
    // end.
    const std::string clear = "\r\033[K";
    EXPECT_EQ(text.substr(0, text.find(" favorecidos")), clear + "[------------------------------] 0/4");
    // The bar is 30 cells wide, so 2 of 4 fills 15. Below, 3 of 4 would be 22.5 and at least 22
    // must be filled.
    EXPECT_NE(text.find(clear + "[" + std::string(15, '#') + std::string(15, '-') + "] 2/4 favorecidos, faltam "),
              std::string::npos)
        << text;
    // A failure erases the bar, leaves its own line ending in a newline, and the bar is drawn
    // again below it.
    EXPECT_NE(text.find(clear + "0012 - RUI: ERRO: sem espaço\n" + clear + "[" + std::string(22, '#')), std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.size() - clear.size()), clear) << "the bar is cleared at the end";
}

TEST(TerminalProgress, TimeLeftReadsAsMinutesAndSeconds) {
    EXPECT_EQ(statements::TerminalProgress::duration(std::chrono::seconds(35)), "0:35");
    EXPECT_EQ(statements::TerminalProgress::duration(std::chrono::seconds(62)), "1:02");
    // From an hour on, the hours come first and the minutes get two digits: 3730 is 3600 + 2 × 60
    // + 10.
    EXPECT_EQ(statements::TerminalProgress::duration(std::chrono::seconds(3730)), "1:02:10");
}

} // namespace
} // namespace kestros
