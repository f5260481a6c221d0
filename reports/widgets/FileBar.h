#pragma once

#include "reports/export/Exporter.h"
#include "reports/widgets/ReportSession.h"

#include <QObject>

class QToolBar;

namespace kestros::reports {

class PreviewWindow;

// The preview's file actions: print (through the print dialog, on the
// session's printer), open and save a prepared report, export to any of the
// session's formats through its options dialog, and the quick export (PDF
// with the last settings, in one click). The work itself runs behind the
// window.
class FileBar final : public QObject {
    Q_OBJECT
public:
    FileBar(PreviewWindow& window, QToolBar& bar);

    void print();
    void open();
    void save();
    void exportAs(ExportFormat format);
    void quickExport();

private:
    // Tells the session once the task just started has written the report
    // whole, when that report is the session's own.
    void issueWhenWritten(ReportIssue issue);
    ExportOptions startingOptions(const Exporter& exporter) const;
    void runExport(const Exporter& exporter, const ExportOptions& options);

    PreviewWindow& window_;
};

} // namespace kestros::reports
