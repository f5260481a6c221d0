#include "reports/widgets/designer/SessionDesigner.h"

#include "reports/widgets/ReportSession.h"
#include "reports/widgets/designer/ReportDesigner.h"

namespace kestros::reports {
namespace {

// Lends the session a layout for one preview, modal so that nothing outlives
// the loan, and without "Editar": the designer is open already. Everything
// is given back however the preview ends.
class PreviewLoan {
public:
    PreviewLoan(ReportSession& session, const Report& layout)
        : session_(session), layout_(session.layout()), hook_(session.editHook()),
          modal_(session.previewSettings().modal) {
        session.layout() = layout;
        session.setEditHook({});
        session.previewSettings().modal = true;
    }
    ~PreviewLoan() {
        session_.layout() = std::move(layout_);
        session_.setEditHook(std::move(hook_));
        session_.previewSettings().modal = modal_;
    }
    PreviewLoan(const PreviewLoan&) = delete;
    PreviewLoan& operator=(const PreviewLoan&) = delete;

private:
    ReportSession& session_;
    Report layout_;
    ReportSession::EditHook hook_;
    bool modal_;
};

} // namespace

bool editReport(ReportSession& session, QWidget* parent) {
    const DataSources sources = session.dataSources();
    DesignerOptions options;
    options.preview = [&session](const Report& layout, const DataSources&, QWidget* over) {
        const PreviewLoan loan(session, layout);
        session.showReport(over);
    };
    const DesignerResult result = designReport(session.layout(), sources, parent, std::move(options));
    if (!result.savedLayout)
        return false;
    session.layout() = *result.savedLayout;
    return true;
}

} // namespace kestros::reports
