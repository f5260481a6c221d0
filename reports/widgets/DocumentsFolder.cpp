#include "reports/widgets/DocumentsFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace kestros::reports {

QString documentsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

} // namespace kestros::reports
