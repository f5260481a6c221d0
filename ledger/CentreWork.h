#pragma once

#include "data/table/DateTime.h"
#include "data/table/RowProgress.h"
#include "data/table/TableData.h"
#include "ledger/OpeningBalance.h"

#include <memory>
#include <optional>
#include <string>

namespace kestros {

class TTavikIBDatabase;

// A distribution centre as the centres' snapshot names it: the text of the
// centre list (NOME) and the connection string of its main database (DB).
struct Centre {
    std::string name;
    std::string database;
    friend bool operator==(const Centre&, const Centre&) = default;
};

// What one centre is asked for by a view of every centre at once.
struct CentreAsk {
    DateTime firstDay, lastDay;
    // Every payee, or the one this centre knows by the name chosen: its code
    // here. Asked for a name the centre does not know, the centre has no rows
    // and nothing carried, and is asked nothing.
    bool everyPayee = true;
    std::optional<std::string> payeeCode;
    bool payees = false;   // its active payees (CODIGO, NOME)
    bool rows = true;      // its ledger rows of the period, in date and time order
    bool balances = true;  // the general and opening balances, and the period's sales for every payee
};

struct CentreAnswer {
    std::shared_ptr<const TableData> rows;   // when asked
    std::shared_ptr<const TableData> payees; // when asked
    CarriedBalances carried;                 // when asked
    double sales = 0; // custo's sales of the period, asked for every payee; else 0
};

// A connection for one centre: the model's parameters (the host's user and
// password) on the centre's database, not yet connected; it takes its mode
// from the INI file when it connects, as every connection does.
std::unique_ptr<TTavikIBDatabase> centreConnection(const TTavikIBDatabase& model, const Centre& centre);

// Connects, runs what is asked, and disconnects, on the calling thread,
// which need not be the window's: nothing here shows anything (no wait
// window, no message box; a server's error page is raised as an error).
// The connection is this call's alone while it runs. Rows are told to
// `progress` as they arrive. Errors reach the caller.
CentreAnswer askCentre(TTavikIBDatabase& connection, const CentreAsk& ask, const RowProgress& progress);

// The statement of a centre's active payees.
inline constexpr const char* kCentrePayeesStatement =
    "select codigo, nome from favorecidos_kestros where ativo = 'SIM' order by nome";

} // namespace kestros
