#include "reports/statement/StatementLayout.h"

#include "data/format/DateTimeFormat.h"
#include "reports/engine/TextExpression.h"
#include "reports/modelfile/ReportModelFile.h"

namespace kestros::reports {

Report statementLayout() { return readReportModel(statementModelXml()); }

StatementTexts statementTexts(const MainWindowState& window, const WorkstationFormat& workstation,
                              std::string verificationCode) {
    return StatementTexts{window.firstDay,       window.lastDay,
                          window.payeeItem,      window.periodBalances,
                          window.generalBalance, workstation.dateSeparator(),
                          std::move(verificationCode)};
}

std::string periodText(DateTime firstDay, DateTime lastDay, std::string_view dateSeparator) {
    return "Período: " + numericDate(firstDay, DateOrder::DayMonthYear, dateSeparator) + " até " +
           numericDate(lastDay, DateOrder::DayMonthYear, dateSeparator);
}

std::string statementSubtitle(const StatementTexts& t) {
    return periodText(t.firstDay, t.lastDay, t.dateSeparator) + " - Representante: " + t.payeeItem;
}

void setStatementTexts(Report& statement, const StatementTexts& texts) {
    setObjectText(statement, "SubTitulo", escapeLiteral(statementSubtitle(texts)));
    setObjectText(statement, "MIndices", escapeLiteral(texts.periodBalances));
    setObjectText(statement, "MSaldo", escapeLiteral(texts.generalBalance));
    setObjectText(statement, "MCodigo", escapeLiteral("Código de verificação: " + texts.verificationCode));
}

} // namespace kestros::reports
