#pragma once

#include "data/table/DateTime.h"

#include <optional>
#include <string>

namespace kestros::demo {

// One row of the ledger table kestros. Empty optionals are NULLs.
struct LedgerRow {
    std::string coddh;
    DateTime data;           // the day
    DateTime hora;           // time of day, whole seconds
    DateTime stamp;          // day and time to the millisecond, behind CODDH
    int codigoFavorecido = 0;
    std::optional<int> lote;
    std::string historico;
    double valor = 0;        // credits positive, debits negative
    std::string usuario;
    std::string documento;
    std::optional<double> venda;
    std::optional<std::string> motorista;
    std::string centroCusto;
    bool posted = false;     // entered through the posting window, as opposed to a batch
};

} // namespace kestros::demo
