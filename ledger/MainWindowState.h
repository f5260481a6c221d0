#pragma once

#include "data/table/DateTime.h"

#include <string>

namespace kestros {

// What the main window's actions read from its controls, taken in one go:
// the window (TFormPrincipal::state()) hands it to the ledger query, the
// balances, posting, the filter and the reports, so none of them reaches into
// the window's controls. A plain value: it does not follow later changes.
struct MainWindowState {
    DateTime firstDay;   // Data1, at midnight
    DateTime lastDay;    // Data2, at midnight
    int payeeIndex = 0;  // the selected entry of CFavorecidos: 0 is "TODOS", -1 none
    std::string payeeItem;  // its text: "TODOS" or "0007 - NAME"
    std::string payeeCode;  // the payee's code (the item's first four characters); empty for "TODOS"
    std::string centre;     // the distribution centre selected in CCDs
    std::string periodBalances; // LSaldo: "sales / period / kestro" as shown
    std::string generalBalance; // LSaldoGeral as shown
    std::string caption;        // the window's caption, as the host gave it

    friend bool operator==(const MainWindowState&, const MainWindowState&) = default;
};

} // namespace kestros
