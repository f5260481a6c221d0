#pragma once

class QWidget;

namespace kestros::reports {

class ReportSession;

// The designer on a report session's layout, over the session's data, for
// "Editar Modelo" and the preview's "Editar" (a ReportSession::EditHook).
// Its "Visualizar" shows the layout being edited in the session's own
// preview (its data, formats, exports and printer). A layout the user saved
// becomes the session's, and true says so; closed without saving, the
// session is left as it was.
bool editReport(ReportSession& session, QWidget* parent);

} // namespace kestros::reports
