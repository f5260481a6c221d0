#pragma once

#include "data/format/WorkstationFormat.h"
#include "data/table/DateTime.h"
#include "ledger/MainWindowState.h"
#include "reports/model/Report.h"

#include <QByteArrayView>

#include <string>
#include <string_view>

namespace kestros::reports {

// The statement of the ledger's rows ("Extrato"). Its layout ships as a model
// file built into the program; its data is the ledger query under this alias.
inline constexpr std::string_view kStatementAlias = "DBKestros";
// The width of the column "CD" of statementLayoutWithCentres, in report units.
inline constexpr double kCentreColumnWidth = 64;

QByteArrayView statementModelXml();
Report statementLayout(); // read from the built-in model
// The same for the ledger of every centre at once: a column "CD" with each
// row's centre (the field CD) before "Data", which, with its title, moves
// right by as much as "Histórico" gives up.
Report statementLayoutWithCentres();

// The texts a run writes into the layout, from what the main window shows.
struct StatementTexts {
    DateTime firstDay;
    DateTime lastDay;
    std::string payeeItem;      // the payee list's selected entry: "TODOS", "0007 - ANA"
    std::string periodBalances; // the caption of LSaldo, printed unchanged
    std::string generalBalance; // the caption of LSaldoGeral, printed unchanged
    std::string dateSeparator = "/"; // the workstation's
    std::string verificationCode{};  // the rows' code (statementCode), printed in every page's footer
};

// The texts as the main window shows them now, the dates with the
// workstation's date separator, and the code of the rows.
StatementTexts statementTexts(const MainWindowState& window, const WorkstationFormat& workstation,
                              std::string verificationCode);

// "Período: dd/mm/yyyy até dd/mm/yyyy", the "/" being `dateSeparator`: how
// the statement and the list report name the period they print.
std::string periodText(DateTime firstDay, DateTime lastDay, std::string_view dateSeparator);

// "Período: dd/mm/yyyy até dd/mm/yyyy - Representante: " and the payee entry.
std::string statementSubtitle(const StatementTexts& texts);

// Writes the subtitle into SubTitulo, the two captions into MIndices and
// MSaldo and the code into MCodigo ("Código de verificação: K7M2Q-9XH4B"),
// as literal text: a payee's name or a caption prints as it is, even
// with brackets in it.
void setStatementTexts(Report& statement, const StatementTexts& texts);

} // namespace kestros::reports
