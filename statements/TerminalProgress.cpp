/*
 * Draws the progress of a run in one of two ways, chosen once in the constructor. On a terminal
 * the bar is redrawn after each payee, with the time left worked out from the average so far;
 * elsewhere the bar code is never reached and no escape sequence is written. begin() comes first,
 * then payeeDone() for each payee, then finish().
 */
#include "statements/TerminalProgress.h"

#include "ledger/PayeeList.h"

namespace kestros::statements {
namespace {

constexpr std::size_t kBarWidth = 30;

std::string payeeText(const reports::BatchPayee& p) { return payeeEntry(std::to_string(p.code), p.name); }

std::string filesText(const reports::PayeeOutcome& o) {
    std::string text;
    for (const std::string& f : o.files)
        text += (text.empty() ? "" : ", ") + f;
    return text;
}

} // namespace

TerminalProgress::TerminalProgress(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}

// A negative time counts as zero. 3730 seconds give 1 hour, 62 % 60 = 2 minutes and 10 seconds:
// "1:02:10".
std::string TerminalProgress::duration(std::chrono::seconds s) {
    const long long total = s.count() < 0 ? 0 : s.count();
    const long long h = total / 3600, m = total / 60 % 60, sec = total % 60;
    char text[32];
    if (h > 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", h, m, sec);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", m, sec);
    return text;
}

void TerminalProgress::begin(std::size_t total) {
    start_ = std::chrono::steady_clock::now();
    if (terminal_)
        drawBar(0, total);
}

void TerminalProgress::payeeDone(const reports::PayeeOutcome& outcome, std::size_t done, std::size_t total) {
    if (!terminal_) {
        const std::string what = outcome.failed()  ? "ERRO: " + outcome.error
                                 : outcome.skipped ? std::string("sem lançamentos no período")
                                                   : filesText(outcome);
        std::fprintf(out_, "%zu/%zu %s: %s\n", done, total, payeeText(outcome.payee).c_str(), what.c_str());
        std::fflush(out_);
        return;
    }
    if (outcome.failed()) {
        // Goes back to the start of the line and clears it, so the error takes the bar's place and
        // the bar is drawn anew below.
        std::fprintf(out_, "\r\033[K%s: ERRO: %s\n", payeeText(outcome.payee).c_str(), outcome.error.c_str());
        barShown_ = false;
    }
    drawBar(done, total);
}

void TerminalProgress::drawBar(std::size_t done, std::size_t total) {
    // done must not exceed total, or the count of dashes below would wrap. 7 of 20 fill 7 * 30 /
    // 20 = 10 places; a run without payees shows a full bar.
    const std::size_t filled = total == 0 ? kBarWidth : done * kBarWidth / total;
    const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '-');
    // Nothing is known of the time left before the first payee is done.
    std::string left = "?";
    if (done > 0) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
        // Multiplied before dividing, to keep the precision: 4 of 10 done in 20 s leave 20000 * 6
        // / 4 = 30000 ms, "0:30".
        const auto rest = elapsed * static_cast<long long>(total - done) / static_cast<long long>(done);
        left = duration(std::chrono::ceil<std::chrono::seconds>(rest));
    }
    std::fprintf(out_, "\r\033[K[%s] %zu/%zu favorecidos, faltam %s", bar.c_str(), done, total, left.c_str());
    std::fflush(out_);
    barShown_ = true;
}

void TerminalProgress::finish() {
    if (terminal_ && barShown_)
        std::fprintf(out_, "\r\033[K");
    barShown_ = false;
    std::fflush(out_);
}

} // namespace kestros::statements
