#include "module/StatementReport.h"

#include "module/ModuleErrorHandler.h"
#include "module/WorkstationFormats.h"

#include <QLocale>

namespace kestros {
namespace {

// Qt's date and time letters as the report's patterns spell them: months are
// m, minutes n; an AM/PM marker is left out.
std::string reportPattern(const QString& qt, bool time) {
    std::string out;
    for (const QChar c : qt) {
        switch (c.unicode()) {
        case u'M':
            out += 'm';
            break;
        case u'm':
            out += time ? 'n' : 'm';
            break;
        case u'H':
            out += 'h';
            break;
        case u'A':
        case u'a':
        case u'P':
        case u'p':
        case u't':
            break;
        default:
            out += QString(c).toStdString();
            break;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

char separatorIn(const std::string& pattern, const char* letters, char fallback) {
    const std::size_t field = pattern.find_first_of(letters);
    const std::size_t after = field == std::string::npos ? field : pattern.find_first_not_of(letters, field);
    if (after == std::string::npos)
        return fallback;
    const char c = pattern[after];
    return c > ' ' && static_cast<unsigned char>(c) < 0x7f ? c : fallback;
}

} // namespace

reports::ValueFormats workstationValueFormats() {
    const QLocale locale;
    const NumberSeparators numbers = workstation::numberSeparators();
    reports::ValueFormats f;
    f.thousandsSeparator = numbers.thousands;
    f.decimalSeparator = numbers.decimal;
    f.shortDate = reportPattern(locale.dateFormat(QLocale::ShortFormat), false);
    f.longTime = reportPattern(locale.timeFormat(QLocale::LongFormat), true);
    f.dateSeparator = separatorIn(f.shortDate, "dmyDMY", '/');
    f.timeSeparator = separatorIn(f.longTime, "hnsHNS", ':');
    return f;
}

std::unique_ptr<reports::ReportSession> makeStatementReport(const MemTable& ledger) {
    auto report = std::make_unique<reports::ReportSession>(reports::statementLayout());
    report->bindTable(std::string(reports::kStatementAlias), ledger);
    report->setErrorHandler([](const std::exception& e) { handleModuleError(e); });
    return report;
}

void showStatement(reports::ReportSession& report, const reports::StatementTexts& texts, QWidget* parent) {
    reports::setStatementTexts(report.layout(), texts);
    report.setValueFormats(workstationValueFormats());
    report.showReport(parent);
}

} // namespace kestros
