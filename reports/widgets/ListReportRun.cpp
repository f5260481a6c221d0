/*
 * Turns a list specification and a table into a report session, then opens either the designer or
 * the preview on it.
 */
#include "reports/widgets/ListReportRun.h"

#include "data/ui/UserMessages.h"
#include "reports/model/ReportErrors.h"
#include "reports/widgets/designer/SessionDesigner.h"

#include <optional>

namespace kestros::reports {

void runListReport(const ListReportSpec& spec, const MemTable& table, const ListReportSetUp& setUp, QWidget* parent,
                   std::vector<MemTableSource::ComputedNumber> computed) {
    // Declared outside the try block, which guards only the building of the layout; other
    // exceptions reach the caller.
    std::optional<Report> layout;
    try {
        layout = listReport(spec, table);
    } catch (const ModelFileMissing& e) {
        userMessages().showMessage(MessageKind::Warning, "Relatório", e.what());
        return;
    }
    ReportSession session(std::move(*layout));
    if (computed.empty())
        session.bindTable(std::string(kListReportAlias), table);
    else
        session.bindSource(std::string(kListReportAlias), [&table, computed = std::move(computed)] {
            // The table is held by reference, so it must live until this call returns; the
            // computed numbers are owned by the function.
            return std::make_shared<const MemTableSource>(table, computed);
        });
    session.setFormats(setUp.formats);
    session.setErrorHandler(setUp.onError);
    setUpExportFilters(session);
    session.setEditHook(&editReport);
    // The designer takes the place of the preview here.
    if (spec.design) {
        editReport(session, parent);
        return;
    }
    // The session ends with this call: its preview may not outlive it.
    session.previewSettings().modal = true;
    session.showReport(parent);
}

} // namespace kestros::reports
