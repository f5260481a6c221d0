/*
 * Takes the documents location from Qt and checks it on disk at every call before falling back to
 * home.
 */
#include "reports/widgets/DocumentsFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kestros::reports {

QString documentsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

} // namespace kestros::reports
