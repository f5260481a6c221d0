/*
 * Keeps one folder per user in a QSettings record, so that file dialogs reopen where the last file
 * went, and lists the suffixes a format accepts. rememberFolderOf writes the value that
 * startingFolder reads; both open the record anew and test the folder on disk, since it may have
 * gone in between.
 */
#include "reports/widgets/ExportFolder.h"

#include "data/platform/PlatformPaths.h"
#include "reports/widgets/DocumentsFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace kestros::reports {
namespace {

constexpr const char* kLastFolder = "UltimaPasta";

// The user's own record, beside the grid-column one: the registry key
// QNV\Config\Relatorios on Windows, an INI file below the user's settings
// folder elsewhere.
std::unique_ptr<QSettings> userRecord() {
#ifdef _WIN32
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\QNV\\Config\\Relatorios"),
                                       QSettings::NativeFormat);
#else
    const std::filesystem::path file = platform::userSettingsRoot() / "QNV" / "Config" / "Relatorios.ini";
    return std::make_unique<QSettings>(QString::fromStdString(file.string()), QSettings::IniFormat);
#endif
}

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

} // namespace

QString startingFolder() {
    const QString last = userRecord()->value(QLatin1String(kLastFolder)).toString();
    // A folder deleted since, or no record yet (an empty string), falls through.
    return isFolder(last) ? last : documentsFolder();
}

void rememberFolderOf(const QString& fileName) {
    const QString folder = QFileInfo(fileName).absolutePath();
    // For C:/notas/lista.pdf the folder kept is C:/notas; a folder that does not exist leaves the
    // earlier value in place.
    if (!isFolder(folder))
        return;
    const std::unique_ptr<QSettings> record = userRecord();
    record->setValue(QLatin1String(kLastFolder), QDir::toNativeSeparators(folder));
    record->sync();
}

QStringList acceptedSuffixes(const Exporter& exporter) {
    switch (exporter.format()) {
    case ExportFormat::Tiff:
        return {QStringLiteral("tif"), QStringLiteral("tiff")};
    case ExportFormat::Jpeg:
        return {QStringLiteral("jpg"), QStringLiteral("jpeg")};
    case ExportFormat::Html:
        return {QStringLiteral("html"), QStringLiteral("htm")};
    // The other formats have a single suffix, the exporter's own.
    default:
        return {exporter.fileSuffix()};
    }
}

} // namespace kestros::reports
