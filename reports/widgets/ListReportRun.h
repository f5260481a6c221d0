#pragma once

#include "data/format/WorkstationFormat.h"
#include "reports/data/MemTableSource.h"
#include "reports/list/ListReport.h"
#include "reports/widgets/ReportSession.h"

class QWidget;

namespace kestros {
class MemTable;
}

namespace kestros::reports {

// What a window gives every list report it runs.
struct ListReportSetUp {
    WorkstationFormat formats;          // the workstation's, as the window captured them
    ReportSession::ErrorHandler onError; // errors of the preview's and designer's actions
};

// One run of the list report over `table`, in a report session of its own
// that goes when the designer or the preview closes: the layout of
// listReport(spec, table), "QryReport" bound to the table as it stands (its
// rows in their current order, sort and filter in force, and `computed`
// after its fields: the columns the grid shows that are no fields of its
// table, such as the running balance), the nine export
// formats, and the preview's "Editar" opening the designer. With spec.design
// the designer opens on it, modally, and nothing prints; otherwise the report
// is prepared and shown in the modal preview.
//
// A model file that is not there is told to the user and nothing shows.
// Other errors (a damaged model, a field the table lacks) are thrown before
// anything shows.
void runListReport(const ListReportSpec& spec, const MemTable& table, const ListReportSetUp& setUp, QWidget* parent,
                   std::vector<MemTableSource::ComputedNumber> computed = {});

} // namespace kestros::reports
