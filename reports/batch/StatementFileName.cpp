/*
 * Joins the padded payee code, an ASCII form of the name and the two ends of the period with "_"
 * into one file name without suffix.
 */
#include "reports/batch/StatementFileName.h"

#include "data/format/DateTimeFormat.h"
#include "ledger/PayeeList.h"

#include <QString>

namespace kestros::reports {
namespace {

constexpr std::size_t kMostNameCharacters = 60;

// KD splits an accented letter into its base and a mark, so the mark can be dropped: "Conceição &
// Filhos" gives "Conceicao_Filhos", the run " & " leaving a single "_".
std::string safeName(std::string_view name) {
    const QString folded = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
                               .normalized(QString::NormalizationForm_KD);
    std::string out;
    for (const QChar c : folded) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue; // the accent of a decomposed letter
        const char16_t u = c.unicode();
        const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-';
        if (plain)
            out += static_cast<char>(u);
        else if (!out.empty() && out.back() != '_')
            out += '_';
        if (out.size() >= kMostNameCharacters)
            break;
    }
    // Trimmed after the cut, which may have ended on a separator; a name left with nothing, such
    // as "---", still fills its place in the file name.
    while (!out.empty() && (out.back() == '_' || out.back() == '-'))
        out.pop_back();
    return out.empty() ? "SEM_NOME" : out;
}

} // namespace

std::string statementFileBase(std::int32_t code, std::string_view name, DateTime firstDay, DateTime lastDay) {
    // The code padded as the payee list pads it, so the files sort like the list's codes.
    const std::string listCode = payeeCodeOf(payeeEntry(std::to_string(code), {}));
    return listCode + "_" + safeName(name) + "_" + numericDate(firstDay, DateOrder::YearMonthDay, "-") + "_" +
           numericDate(lastDay, DateOrder::YearMonthDay, "-");
}

} // namespace kestros::reports
