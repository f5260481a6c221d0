#pragma once

#include "data/format/WorkstationFormat.h"
#include "reports/data/ReportDataSource.h"
#include "reports/engine/ReportPreparation.h"
#include "reports/export/Exporter.h"
#include "reports/model/Report.h"
#include "reports/widgets/PreviewSettings.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace kestros {
class MemTable;
}

namespace kestros::reports {

// A prepared report that left the preview whole: printed, or exported to a
// format (its file suffix, "pdf").
struct ReportIssue {
    bool printed = false;
    std::string exportedAs; // empty when printed
};

// A report as a window holds it: its layout, the tables it reads by alias,
// the export formats its preview offers, the printer, the preview's settings,
// and who hears of errors. The statement's lives as long as the main window;
// others as long as the action that made them.
//
// Tables are bound, not copied: their rows (visible, in their current order)
// are taken each time the report is prepared, and the tables must outlive the
// session. UI thread only.
class ReportSession {
public:
    using ErrorHandler = std::function<void(const std::exception&)>;
    // Opens the layout in a designer, modally; true when it changed.
    using EditHook = std::function<bool(ReportSession&, QWidget* parent)>;

    explicit ReportSession(Report layout = {});
    ~ReportSession();
    ReportSession(const ReportSession&) = delete;
    ReportSession& operator=(const ReportSession&) = delete;

    Report& layout() { return layout_; }
    const Report& layout() const { return layout_; }

    void bindTable(std::string alias, const MemTable& table);
    // Any other source: the factory is asked for it each time the report is
    // prepared, on the UI thread.
    using SourceFactory = std::function<std::shared_ptr<const ReportDataSource>()>;
    void bindSource(std::string alias, SourceFactory factory);

    // The formats the preview offers, in their order; none until set.
    void setExporters(std::vector<std::unique_ptr<Exporter>> exporters) { exporters_ = std::move(exporters); }
    const std::vector<std::unique_ptr<Exporter>>& exporters() const { return exporters_; }
    const Exporter* exporter(ExportFormat format) const;

    // The workstation's ways of writing values, captured by the window
    // (workstationFormat() in data/widgets); Brazil's until set.
    void setFormats(WorkstationFormat formats) { formats_ = std::move(formats); }
    const WorkstationFormat& formats() const { return formats_; }

    // The printer's name; empty for the system's default printer.
    void setPrinterName(std::string name) { printerName_ = std::move(name); }
    const std::string& printerName() const { return printerName_; }

    PreviewSettings& previewSettings() { return settings_; }

    // Errors of the preview's actions go here; without a handler they are
    // shown in a message box.
    void setErrorHandler(ErrorHandler handler) { onError_ = std::move(handler); }
    void reportError(const std::exception& error) const noexcept;

    void setEditHook(EditHook hook) { edit_ = std::move(hook); }
    const EditHook& editHook() const { return edit_; }

    // Told, on the UI thread, each time the preview has printed or exported
    // the report it prepared from the session (not a report opened from a
    // file); its errors go to the error handler. For a record of what left.
    using IssueHook = std::function<void(const ReportIssue&)>;
    void setIssueHook(IssueHook hook) { issued_ = std::move(hook); }
    void reportIssued(const ReportIssue& issue) const noexcept;

    // Told of every page as it is prepared and of the end, on the preparing
    // thread, before the preview hears of it: for progress shown elsewhere.
    // Must outlive the previews of the session; may be null.
    void setPageObserver(PageSink* observer) { observer_ = observer; }
    PageSink* pageObserver() const { return observer_; }

    // The bound sources as they are now (a table's visible rows in their
    // current order): what a preparation reads, and the fields a designer lists.
    DataSources dataSources() const;

    // Compiles the layout against the bound tables as they are now, for a
    // preparation to page (BackgroundPreparation); throws (a missing field,
    // an alias nobody bound) before anything runs.
    std::shared_ptr<PreparedReport> startReport() const;
    // Starts preparing on a worker thread what startReport gives; throws as
    // it does. The pages reach `sink` as they are made.
    std::unique_ptr<BackgroundPreparation> startPreparation(PageSink* sink) const;

    // Discards any earlier result, prepares the report afresh and opens the
    // preview on it; returns when the preview is closed (modal) or at once.
    // Throws what startPreparation throws.
    void showReport(QWidget* parent);

private:
    struct Binding {
        std::string alias;
        SourceFactory source;
    };

    Report layout_;
    std::vector<Binding> bindings_;
    std::vector<std::unique_ptr<Exporter>> exporters_;
    WorkstationFormat formats_;
    std::string printerName_;
    PreviewSettings settings_;
    ErrorHandler onError_;
    EditHook edit_;
    IssueHook issued_;
    PageSink* observer_ = nullptr;
};

// Gives the report the nine export formats its preview offers (text, HTML,
// spreadsheet, PDF, TIFF, JPEG, BMP, RTF and XML), owned by it.
void setUpExportFilters(ReportSession& report);

} // namespace kestros::reports
