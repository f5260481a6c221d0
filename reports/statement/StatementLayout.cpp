#include "reports/statement/StatementLayout.h"

#include "reports/engine/DatePattern.h"
#include "reports/engine/TextExpression.h"
#include "reports/modelfile/ReportModelFile.h"

namespace kestros::reports {
namespace {

std::string dayText(DateTime day, char separator) {
    std::string out;
    DatePattern("dd/mm/yyyy", separator, ':').append(out, day);
    return out;
}

} // namespace

Report statementLayout() { return readReportModel(statementModelXml()); }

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
