#pragma once

#include "reports/export/Exporter.h"

#include <QString>
#include <QStringList>

namespace kestros::reports {

// The folder the preview's file dialogs start in: the one this user last
// exported to or saved in, while it still exists; else documentsFolder().
QString startingFolder();

// Remembers, for this user, the folder of a file just exported or saved.
void rememberFolderOf(const QString& fileName);

// The suffixes a file of the format may carry, the usual one first ("tif",
// "tiff"); a name ending in any of them is kept as typed.
QStringList acceptedSuffixes(const Exporter& exporter);

} // namespace kestros::reports
