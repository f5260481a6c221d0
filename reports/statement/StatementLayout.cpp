/*
 * Builds the statement's layout from the built-in model and fills in the texts that differ from
 * run to run. The variant with centres makes room for its extra column by shifting some of the
 * model's objects and narrowing others. statementTexts gathers the values, statementSubtitle
 * composes the heading from them, and setStatementTexts writes them into a layout that has already
 * been built.
 */
#include "reports/statement/StatementLayout.h"

#include "data/format/DateTimeFormat.h"
#include "reports/engine/TextExpression.h"
#include "reports/model/ReportErrors.h"
#include "reports/modelfile/ReportModelFile.h"

namespace kestros::reports {

Report statementLayout() { return readReportModel(statementModelXml()); }

namespace {

// Throws when the model lacks the object, so callers can change the result without a null check.
TextObject& textObject(Report& report, std::string_view name) {
    TextObject* t = findTextObject(report, name);
    if (!t)
        throw ReportError("O modelo do extrato não tem o objeto " + std::string(name));
    return *t;
}

// Takes its vertical place and style from a neighbour in the same row, and spans 0 to
// kCentreColumnWidth, the strip the shifted objects leave free.
TextObject centreText(std::string name, const TextObject& beside, std::string text) {
    TextObject t;
    t.name = std::move(name);
    t.box = {0, beside.box.top, kCentreColumnWidth, beside.box.height};
    t.text = std::move(text);
    t.style = beside.style;
    t.vAlign = beside.vAlign;
    return t;
}

} // namespace

Report statementLayoutWithCentres() {
    Report report = statementLayout();
    // Data: its title (Memo3) and its cells (Memo6); Histórico: Memo4 and Memo7.
    for (const char* data : {"Memo3", "Memo6"})
        textObject(report, data).box.left += kCentreColumnWidth;
    for (const char* history : {"Memo4", "Memo7"}) {
        TextObject& t = textObject(report, history);
        // Moving the left edge and narrowing by the same 64 units keeps the right edge in place:
        // left 100 and width 300 become 164 and 236, both ending at 400.
        t.box.left += kCentreColumnWidth;
        t.box.width -= kCentreColumnWidth;
    }
    findBand(report, BandKind::PageHeader)->objects.push_back(centreText("MemoCD", textObject(report, "Memo3"), "CD"));
    // The text comes out as [DBKestros."CD"], a field reference under the ledger query's alias.
    findBand(report, BandKind::MasterData)
        ->objects.push_back(
            centreText("MemoCDDado", textObject(report, "Memo6"), "[" + std::string(kStatementAlias) + ".\"CD\"]"));
    return report;
}

StatementTexts statementTexts(const MainWindowState& window, const WorkstationFormat& workstation,
                              std::string verificationCode) {
    // The values are matched to the struct's fields by position, so their order must follow the
    // declaration; swapping the two balances would still compile.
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
    // statementSubtitle returns unescaped text, so escaping has to cover the whole composed line
    // here.
    setObjectText(statement, "SubTitulo", escapeLiteral(statementSubtitle(texts)));
    setObjectText(statement, "MIndices", escapeLiteral(texts.periodBalances));
    setObjectText(statement, "MSaldo", escapeLiteral(texts.generalBalance));
    setObjectText(statement, "MCodigo", escapeLiteral("Código de verificação: " + texts.verificationCode));
}

} // namespace kestros::reports
