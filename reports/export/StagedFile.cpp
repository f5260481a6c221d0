#include "reports/export/StagedFile.h"

#include "data/platform/SystemErrorText.h"
#include "reports/model/FileErrorText.h"
#include "reports/model/ReportErrors.h"
#include "reports/output/ExportError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace kestros::reports {

StagedFile::StagedFile(QString target) : target_(std::move(target)) {
    const QFileInfo info(target_);
    // A temporary file reserves a unique name in the target's folder, so the
    // final rename stays on one file system.
    QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                           QStringLiteral(".XXXXXX"));
    reserve.setAutoRemove(false);
    errno = 0;
    if (target_.isEmpty() || !reserve.open() ||
        !reserve.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                QFileDevice::ReadOther))
        throw ExportError("Não foi possível criar o arquivo " + target_.toStdString() + ": " +
                          (target_.isEmpty() ? std::string("nome vazio") : fileErrorText(reserve, errno)));
    staged_ = reserve.fileName();
}

StagedFile::~StagedFile() {
    if (!committed_)
        QFile::remove(staged_);
}

QByteArray StagedFile::localPath() const { return QFile::encodeName(staged_); }

void StagedFile::commit() {
    // The rename replaces an old file of that name in one step.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(staged_.toStdU16String()),
                            std::filesystem::path(target_.toStdU16String()), error);
    if (error)
        throw ExportError("Não foi possível gravar o arquivo " + target_.toStdString() + ": " +
                          platform::systemErrorText(error));
    committed_ = true;
}

} // namespace kestros::reports
