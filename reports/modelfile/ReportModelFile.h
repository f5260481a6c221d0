#pragma once

#include "reports/model/Report.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kestros::reports {

// Report model files (".fr3"): our own versioned XML, described in
// docs/report-model.md. Reading is all or nothing: a file that is damaged,
// unknown or of a later version raises ModelFileError with the line and
// column of the fault, and no layout comes back. Every layout the model can
// hold is written so that reading it gives the same layout again.

Report readReportModel(QByteArrayView xml);
QByteArray writeReportModel(const Report& report);

// The same through a file; a file that is not there raises ModelFileMissing,
// one that cannot be opened ModelFileError without a place. Saving replaces the file whole or leaves it as it was.
Report loadReportModel(const QString& fileName);
void saveReportModel(const Report& report, const QString& fileName);

inline constexpr const char* kModelFileSuffix = "fr3";

} // namespace kestros::reports
