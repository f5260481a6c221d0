#pragma once

#include <QString>

namespace kestros::reports {

// A file that libraries write by name (libxlsxwriter, libtiff): it is written
// under a temporary name beside the target and takes the target's name only
// when commit() is called, so a failed or cancelled export leaves neither a
// half-written file nor a damaged old one. Without commit, the temporary file
// goes with the object.
class StagedFile {
public:
    // Throws ExportError naming the target when its folder cannot take a file.
    explicit StagedFile(QString target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Where to write; a local 8-bit path for C libraries.
    QString path() const { return staged_; }
    QByteArray localPath() const;
    // Throws ExportError when the file cannot take the target's name.
    void commit();

private:
    QString target_;
    QString staged_;
    bool committed_ = false;
};

} // namespace kestros::reports
