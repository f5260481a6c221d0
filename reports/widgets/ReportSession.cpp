/*
 * Turns a layout and its bound sources into a preparation or a preview. Bindings hold factories
 * rather than rows, so dataSources() asks each one again on every call, and startReport() compiles
 * the layout against what they give at that moment. Failures of the issue hook are passed on to
 * reportError(), where the chain ends.
 */
#include "reports/widgets/ReportSession.h"

#include "data/platform/LocalClock.h"
#include "data/ui/UserMessages.h"
#include "reports/data/MemTableSource.h"
#include "reports/data/NameMatch.h"
#include "reports/widgets/PreviewWindow.h"

#include <stdexcept>

namespace kestros::reports {

ReportSession::ReportSession(Report layout) : layout_(std::move(layout)) {}

ReportSession::~ReportSession() = default;

void ReportSession::bindTable(std::string alias, const MemTable& table) {
    bindSource(std::move(alias), [&table] { return MemTableSource::of(table); });
}

void ReportSession::bindSource(std::string alias, SourceFactory factory) {
    // Binding a known alias again replaces its source in place, so an alias stands once and keeps
    // its position.
    for (Binding& b : bindings_)
        if (sameName(b.alias, alias)) {
            b.source = std::move(factory);
            return;
        }
    bindings_.push_back(Binding{std::move(alias), std::move(factory)});
}

const Exporter* ReportSession::exporter(ExportFormat format) const { return findExporter(exporters_, format); }

// An exception from the handler itself is swallowed too, with no message box in its stead.
void ReportSession::reportError(const std::exception& error) const noexcept {
    try {
        if (onError_)
            onError_(error);
        else
            userMessages().showMessage(MessageKind::Error, "Relatório", error.what());
    } catch (...) {
        // Nothing may escape into Qt's event loop.
    }
}

void ReportSession::reportIssued(const ReportIssue& issue) const noexcept {
    if (!issued_)
        return;
    try {
        issued_(issue);
    } catch (const std::exception& e) {
        reportError(e);
    } catch (...) {
        // Whatever is not a std::exception has no text, so the handler gets this one.
        reportError(std::runtime_error("Erro desconhecido ao registrar o relatório emitido"));
    }
}

DataSources ReportSession::dataSources() const {
    DataSources sources;
    for (const Binding& b : bindings_)
        sources.add(b.alias, b.source());
    return sources;
}

std::shared_ptr<PreparedReport> ReportSession::startReport() const {
    return reports::startReport(layout_, dataSources(), PrepareContext{formats_, platform::localNow()});
}

std::unique_ptr<BackgroundPreparation> ReportSession::startPreparation(PageSink* sink) const {
    return std::make_unique<BackgroundPreparation>(startReport(), sink);
}

void ReportSession::showReport(QWidget* parent) {
    // Until release() the pointer owns the window, so a throw from startPreparing() or the return
    // from exec() destroys it.
    auto preview = std::make_unique<PreviewWindow>(*this, parent);
    preview->startPreparing(); // throws before anything shows
    if (settings_.maximised)
        preview->setWindowState(preview->windowState() | Qt::WindowMaximized);
    if (settings_.modal) {
        preview->exec();
        return;
    }
    // A window that isn't modal outlives this call; from here Qt deletes it on closing.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview.release()->show();
}

void setUpExportFilters(ReportSession& report) { report.setExporters(makeExporters()); }

} // namespace kestros::reports
