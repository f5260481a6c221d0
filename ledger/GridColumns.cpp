/*
 * Builds the column lists for the ledger grid and settles which caption and alignment a column
 * shows. The window's list starts from the base list and adds the running balance, hidden, at the
 * end. The centre column is put on or taken off a list taken by value and returned, so a list the
 * caller passes as a copy stays as it was.
 */
#include "ledger/GridColumns.h"

#include "data/dataset/MemTable.h"
#include "ledger/LedgerQuery.h"
#include "ledger/RunningBalance.h"

#include <algorithm>

namespace kestros {
namespace {

// Title and alignment stay empty here, which leaves them to the table's field in columnTitle and
// columnAlignment.
GridColumn column(const char* field, int width = 0) {
    GridColumn c;
    c.fieldName = field;
    c.width = width;
    return c;
}

} // namespace

std::vector<GridColumn> ledgerGridColumns() {
    return {column("DATA"),          column("CODIGO_FAVORECIDO"), column("HISTORICO", 425), column("VENDA"),
            column("VALOR"),         column("DOCUMENTO"),         column("LOTE"),           column("MOTORISTA", 176),
            column("CENTRO_CUSTO", 147), column("CODDH", 156),     column("USUARIO")};
}

std::vector<GridColumn> ledgerWindowColumns() {
    std::vector<GridColumn> columns = ledgerGridColumns();
    // With its title and alignment set here, this column is answered for without a field of that
    // name in the table.
    GridColumn balance = column(kRunningBalanceField.data());
    balance.title = "Saldo";
    balance.alignment = Alignment::Right;
    balance.visible = false;
    columns.push_back(std::move(balance));
    return columns;
}

std::vector<GridColumn> withCentreColumn(std::vector<GridColumn> columns) {
    const bool has = std::any_of(columns.begin(), columns.end(),
                                 [](const GridColumn& c) { return c.fieldName == kCentreField; });
    // A second call adds nothing. When CD does go in front, every other column's index moves up by
    // one.
    if (!has)
        columns.insert(columns.begin(), column(kCentreField, 70));
    return columns;
}

std::vector<GridColumn> withoutCentreColumn(std::vector<GridColumn> columns) {
    std::erase_if(columns, [](const GridColumn& c) { return c.fieldName == kCentreField; });
    return columns;
}

std::string columnTitle(const GridColumn& column, const MemTable& table) {
    // A title that is set but blank still counts, and gives a blank caption.
    if (column.title)
        return *column.title;
    if (const Field* f = table.findField(column.fieldName))
        return f->displayLabel();
    return column.fieldName;
}

Alignment columnAlignment(const GridColumn& column, const MemTable& table) {
    if (column.alignment)
        return *column.alignment;
    if (const Field* f = table.findField(column.fieldName))
        return f->alignment();
    return Alignment::Left;
}

} // namespace kestros
