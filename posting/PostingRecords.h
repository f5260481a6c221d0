#pragma once

#include "data/table/DateTime.h"

#include <cstdint>
#include <string>

namespace kestros {

// One row of the ledger table kestros as a post writes it. DATA, USUARIO and
// HORA are the server's (current_date, current_user, current_time).
struct LedgerEntry {
    std::string coddh;                // identifier ending in "PL"
    std::int32_t codigoFavorecido = 0;
    std::string historico;
    double valor = 0;                 // negative for a debit
    std::string centroCusto;
    std::string documento;            // whole, up to 20 characters
};

// One record of the cash book caixaempresarial. DATA_HORA and USUARIO are the
// server's; ORIGEM, NF, ANTECIPADO, FECHADO, PREST and PEDIDO are fixed.
struct CashBookRecord {
    DateTime data;                    // the server's day, written 'mm/dd/yyyy'
    std::string debCre;               // "DÉBITO" or "CRÉDITO": the direction
    std::string despesa;              // "SIM", "NÃO" or "NT"
    double valor = 0;                 // never negative
    std::string descricao;
    std::string movimento;
    std::int32_t codFornecedor = 0;
    std::string documento;            // the first 15 characters of the entry's
    std::string tpPagto;              // "P" or "D"
    std::string coddh;                // identifier ending in "MV"
    std::string centroCusto;
    std::string nomeBanco;            // the three bank texts: empty without an account
    std::string agencia;
    std::string conta;
    std::string cd;
};

} // namespace kestros
