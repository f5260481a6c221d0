#pragma once

#include "data/table/DateTime.h"
#include "data/table/TableData.h"
#include "data/tavik/TTavikIBQuery.h"

#include <string>
#include <string_view>

namespace kestros {

// Gives the ledger query its twelve fixed fields, in this order, with their
// display labels and formats: CODDH, DATA, HORA, CODIGO_FAVORECIDO, LOTE,
// HISTORICO, VALOR, USUARIO, DOCUMENTO, VENDA, MOTORISTA, CENTRO_CUSTO. Dates
// and times carry no format of their own (the windows show them in the
// workstation's short date and long time); VALOR and VENDA use the money
// pattern. Call once, on the closed query; every load must then hold these
// columns, and other columns of "select *" are ignored.
void defineLedgerFields(TTavikIBQuery& q);

// The ledger of every distribution centre at once carries one field more,
// after the twelve: the centre each row comes from (text, display label "CD").
inline constexpr const char* kCentreField = "CD";
void defineAllCentresLedgerFields(TTavikIBQuery& q);
// Whether the table's fields are those of every centre at once.
bool hasCentreField(const MemTable& table);

// The twelve columns above as "select * from kestros" returns them (types,
// sizes, origins) and no rows: the shape of the ledger for code that builds
// rows in memory (tests, benchmarks).
TableData emptyLedgerTable();

// Closes the query and writes the ledger statement for the period, for every
// payee (payeeIndex 0 or less) or for the one of `payeeCode`:
//   select * from kestros
//   where (data between :xdata1 and :xdata2)
//   and (codigo_favorecido = <code>)        -- only with a payee
//   order by data, hora
// xdata1 and xdata2 receive the first and the last day as date-time values at
// midnight, so both days are included whatever time of day the pickers hold.
// A payee code that is not a whole number raises LedgerError before the query
// is touched: the code goes into the statement text.
// The new statement has no filter, so the filter flag (the query's tag) is
// cleared too: the next press of "Filtrar" asks for a new filter instead of
// bringing back a statement of an earlier period or payee.
void prepareLedgerStatement(TTavikIBQuery& q, int payeeIndex, const std::string& payeeCode, DateTime first,
                            DateTime last);

// Whether the payee list's code is one (PayeeCode, a minus allowed).
bool isPlainPayeeCode(std::string_view code);

} // namespace kestros
