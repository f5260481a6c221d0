#pragma once

#include "reports/model/ReportErrors.h"

namespace kestros::reports {

// A report that could not be written out: a file that cannot be made or
// written, a report that did not complete, a page range with no page of it.
// The message is the one the user is shown.
class ExportError : public ReportError {
public:
    using ReportError::ReportError;
};

} // namespace kestros::reports
