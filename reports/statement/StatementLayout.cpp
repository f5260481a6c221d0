#include "reports/statement/StatementLayout.h"

#include "data/format/DateTimeFormat.h"
#include "reports/engine/TextExpression.h"
#include "reports/modelfile/ReportModelFile.h"

namespace kestros::reports {
namespace {

std::string dayText(DateTime day, const std::string& separator) {
    return numericDate(day, DateOrder::DayMonthYear, separator);
}

} // namespace

Report statementLayout() { return readReportModel(statementModelXml()); }

StatementTexts statementTexts(const MainWindowState& window, const WorkstationFormat& workstation) {
    return StatementTexts{window.firstDay,       window.lastDay,
                          window.payeeItem,      window.periodBalances,
                          window.generalBalance, workstation.dateSeparator()};
}

std::string statementSubtitle(const StatementTexts& t) {
    return "Período: " + dayText(t.firstDay, t.dateSeparator) + " até " + dayText(t.lastDay, t.dateSeparator) +
           " - Representante: " + t.payeeItem;
}

void setStatementTexts(Report& statement, const StatementTexts& texts) {
    setObjectText(statement, "SubTitulo", escapeLiteral(statementSubtitle(texts)));
    setObjectText(statement, "MIndices", escapeLiteral(texts.periodBalances));
    setObjectText(statement, "MSaldo", escapeLiteral(texts.generalBalance));
}

} // namespace kestros::reports
