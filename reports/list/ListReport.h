#pragma once

#include "data/format/WorkstationFormat.h"
#include "ledger/GridColumns.h"
#include "ledger/MainWindowState.h"
#include "reports/model/Report.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestros {
class MemTable;
}

namespace kestros::reports {

// The list report: the grid as it stands printed as a list, one band per row
// of its table, built afresh for each run. Its data is the table under this
// alias, which saved models refer to as well.
inline constexpr std::string_view kListReportAlias = "QryReport";

// The page header's title and subtitle: texts of the run, the window's
// caption and its period and payee, also in a model saved earlier.
inline constexpr std::string_view kTitleObject = "Titulo";
inline constexpr std::string_view kSubtitleObject = "Subtitulo";

// What a run is built from.
struct ListReportSpec {
    std::string title;                // the window's caption
    std::string subtitle;             // listReportSubtitle()
    std::vector<GridColumn> columns;  // the grid's, in their order (LedgerGrid::shownColumns())
    std::string modelFile;            // UTF-8; empty for the layout made from the grid
    bool design = false;              // open the designer instead of printing
};

// The layout made from the grid: Letter landscape with 10 mm margins; a page
// header (the page's printable width W less 75.6, 100 high) with the title
// centred at the top (12 points, bold) and the subtitle under it, and the
// bold, underlined title of every visible column at the foot of the header;
// a 20-unit data band with one field of "QryReport" per visible column; a
// page footer with "Emitido em [<Date>] [<Time>]" at the left and "Página
// [Page#]" at the right. Columns stand side by side from the left, 5 units
// apart, each as wide as the grid shows it (a pixel is a report unit) and
// aligned as the grid aligns it. Hidden columns take no place; no width is
// cut, so columns beyond the page run past its printable area. Titles and
// alignments the columns leave open are the fields' own in `table`.
Report listReportLayout(const ListReportSpec& spec, const MemTable& table);

// The layout a run prints or designs: the one made from the grid, or, when
// `spec` names a model file and does not ask for the designer, the model
// read from it (it replaces everything made from the grid but the texts of
// its title and subtitle objects, which take those the run gives). Throws
// ModelFileMissing when the file is not there and ModelFileError when it
// cannot be read.
Report listReport(const ListReportSpec& spec, const MemTable& table);

// "Período: dd/mm/yyyy até dd/mm/yyyy - Favorecido: " and the payee entry as
// the window shows them, the dates with the workstation's date separator.
std::string listReportSubtitle(const MainWindowState& window, const WorkstationFormat& workstation);

} // namespace kestros::reports
