#pragma once

#include "data/dataset/Field.h"

#include <optional>
#include <string>
#include <vector>

namespace kestros {

// One column of a grid over an in-memory table: which field it shows and how,
// in plain terms that a grid maps to its toolkit and a list report lays out.
// A grid keeps its columns in one list whose order is the order they show
// in; a hidden column keeps its place, so the field chooser can list and
// bring back every one of them.
struct GridColumn {
    std::string fieldName;
    std::optional<std::string> title;   // the field's display label when empty
    int width = 0;                      // pixels; 0 for the width the field's display width gives
    std::optional<Alignment> alignment; // the field's own when empty
    bool visible = true;

    friend bool operator==(const GridColumn&, const GridColumn&) = default;
};

// The ledger grid's eleven columns, in order: DATA, CODIGO_FAVORECIDO,
// HISTORICO (425 pixels), VENDA, VALOR, DOCUMENTO, LOTE, MOTORISTA (176),
// CENTRO_CUSTO (147), CODDH (156), USUARIO; every one visible.
std::vector<GridColumn> ledgerGridColumns();

// The main window's: those eleven, keeping their indexes, and the running
// balance ("Saldo", field name kRunningBalanceField of ledger/RunningBalance.h,
// right-aligned) last, hidden until the user asks for it. Its user can drag it
// beside "Valor", and the place is remembered.
std::vector<GridColumn> ledgerWindowColumns();

// The ledger of every centre at once shows the centre of each row first: the
// columns with CD (field kCentreField, 70 pixels) in front, unless they have
// it already; and without it, for the ledger of one centre.
std::vector<GridColumn> withCentreColumn(std::vector<GridColumn> columns);
std::vector<GridColumn> withoutCentreColumn(std::vector<GridColumn> columns);

// The caption a column shows: its own title, else its field's display label,
// else (a field the table lacks) the field name.
std::string columnTitle(const GridColumn& column, const MemTable& table);

// The alignment a column shows with: its own, else its field's, else left.
Alignment columnAlignment(const GridColumn& column, const MemTable& table);

} // namespace kestros
