/*
 * Turns the outcomes of a batch into CSV text and saves it in one go. Each record passes through
 * one function that escapes its fields one by one, so header and payee lines follow the same
 * rules. The whole text is built in memory before the file is opened, and the target changes only
 * at the commit.
 */
#include "reports/batch/BatchSummaryFile.h"
#include "reports/output/FileOutput.h"


#include <QSaveFile>
#include <QString>

#include <cctype>

namespace kestros::reports {
namespace {

// The apostrophe goes in before the quoting, so it ends up inside the quotes. A minus before a
// digit is left alone, which keeps a balance such as -12,50 a number, while "-abc" becomes
// "'-abc".
std::string quotedIfNeeded(std::string field) {
    // A field a spreadsheet would evaluate ("=...", "+...", "@...") stays text.
    if (!field.empty() && (field.front() == '=' || field.front() == '+' || field.front() == '@' ||
                           (field.front() == '-' && field.size() > 1 && !std::isdigit(static_cast<unsigned char>(field[1])))))
        field.insert(field.begin(), '\'');
    // Spaces at either end also call for quotes. The test for empty comes first because front and
    // back need at least one character.
    if (field.find_first_of(";\"\r\n") == std::string::npos && (field.empty() || (field.front() != ' ' && field.back() != ' ')))
        return field;
    std::string quoted = "\"";
    for (const char c : field) {
        // A quote inside the field is doubled: a"b is written as "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

std::string summaryRecord(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? ";" : "") + quotedIfNeeded(fields[i]);
    return line;
}

} // namespace

void writeBatchSummary(const std::filesystem::path& file, const std::vector<PayeeOutcome>& payees,
                       const NumberSeparators& numbers) {
    std::string text = "\xEF\xBB\xBF";
    text += summaryRecord({"código", "nome", "linhas", "saldo do período", "saldo geral", "arquivos", "erro",
                           "código de verificação"}) +
            "\r\n";
    // A failed payee keeps its line, with the error filled in and the verification code left
    // blank.
    for (const PayeeOutcome& p : payees)
        text += summaryRecord({std::to_string(p.payee.code), p.payee.name, std::to_string(p.rows),
                               formatNumber(p.balances.period, 2, false, numbers),
                               formatNumber(p.balances.general, 2, false, numbers), joined(p.files), p.error,
                               p.failed() ? std::string() : p.verificationCode}) +
                "\r\n";
    QSaveFile out(QString::fromStdU16String(file.u16string()));
    openForExport(out);
    // QSaveFile remembers a failed write and then refuses to commit, so the result is not looked
    // at here.
    out.write(text.data(), static_cast<qint64>(text.size()));
    commitExport(out);
}

} // namespace kestros::reports
