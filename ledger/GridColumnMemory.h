#pragma once

#include "ledger/GridColumns.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestros {

// What a grid's columns were when its user last left them: which show, in
// what order, how wide. Two records of GridColumnRecord keep it, the one of
// the shown columns ("1" or "0" per field, as the field chooser writes it)
// and the one of the layout, one value per field:
//
//     <place>,<width>     e.g. VALOR=4,120
//
// place counting from 0 among every column of the grid, hidden ones included;
// width in pixels, 0 for the width the field's display width gives.
//
// Reading trusts nothing: a value that is no "1" or "0", no two numbers in
// range, or under a field the grid does not have is ignored, field by field,
// and that column keeps what the defaults give it.
namespace columnmemory {

// Looks a value up by name; nullopt when there is none.
using Lookup = std::function<std::optional<std::string>(const std::string& name)>;

// The default columns with what the records say applied: visibility and width
// per field, and the order of the places recorded (columns without a place
// keep theirs among them; on equal places a recorded one comes first).
std::vector<GridColumn> recall(std::vector<GridColumn> defaults, const Lookup& shown, const Lookup& layout);

// "<place>,<width>", and the reading of it (nullopt when damaged).
struct Place {
    int place = 0;
    int width = 0;
};
std::string layoutText(Place place);
std::optional<Place> readLayoutText(std::string_view text);

} // namespace columnmemory

// The same on the per-user records of a grid, by their subkeys
// (GridColumnRecord). recallGridColumns gives the defaults unchanged when the
// records cannot be opened: an opening does not fail for want of them.
// rememberGridColumns writes every column, shown or not, in both records, and
// raises LedgerError when a record cannot be opened or written.
std::vector<GridColumn> recallGridColumns(std::vector<GridColumn> defaults, const std::string& shownSubkey,
                                          const std::string& layoutSubkey);
void rememberGridColumns(const std::vector<GridColumn>& columns, const std::string& shownSubkey,
                         const std::string& layoutSubkey);

} // namespace kestros
