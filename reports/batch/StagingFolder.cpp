/*
 * Gives a batch a temporary folder inside its output folder, with a numbered subfolder for each
 * statement, and moves finished files from there to their final names. The constructor makes the
 * output folder first, because the temporary one is created within it. A caller asks for a room,
 * writes into it and then places it; whatever is not placed goes when the temporary folder is
 * removed.
 */
#include "reports/batch/StagingFolder.h"

#include "reports/model/ReportErrors.h"
#include "reports/output/ExportError.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <system_error>

namespace kestros::reports {
namespace {

QString qPath(const std::filesystem::path& p) { return QString::fromStdU16String(p.u16string()); }
std::string shown(const std::filesystem::path& p) { return qPath(p).toStdString(); }

QString stagingPattern(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored); // failing here shows as the folder that cannot be written
    // Qt replaces the six X with random characters, so two batches can work in the same output
    // folder.
    return qPath(folder / ".kestros-extratos-XXXXXX");
}

} // namespace

StagingFolder::StagingFolder(const std::filesystem::path& folder) : folder_(folder), staging_(stagingPattern(folder)) {
    if (!staging_.isValid())
        throw ExportError("Não foi possível gravar na pasta " + shown(folder) + ": " +
                          staging_.errorString().toStdString());
}

// The index must be the statement's own: a folder that already exists is no error here, and two
// statements with one number would share it. Other failures throw filesystem_error.
std::filesystem::path StagingFolder::makeRoom(std::size_t index) const {
    const std::filesystem::path room = std::filesystem::path(staging_.path().toStdU16String()) / std::to_string(index);
    std::filesystem::create_directory(room);
    return room;
}

StagingFolder::Placed StagingFolder::place(const std::filesystem::path& room, bool replace) const {
    // The names are gathered before anything moves, since taking files out of a folder while
    // iterating over it leaves open what the iterator still sees.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(room))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    // Files moved before a failure stay in the output folder, so names and error can both be
    // filled in.
    Placed placed;
    for (const std::filesystem::path& from : files) {
        const std::filesystem::path to = folder_ / from.filename();
        const std::string name = shown(from.filename());
        std::error_code failure;
        if (replace) {
            // Takes the old file's place in one step; a folder of that name is
            // never replaced.
            std::filesystem::rename(from, to, failure);
        } else if (!QFile::rename(qPath(from), qPath(to))) {
            // QFile refuses to move over an existing file, without a window
            // between looking and moving.
            placed.error = std::filesystem::exists(to) ? "O arquivo " + name + " já existe e não foi substituído"
                                                       : "Não foi possível gravar o arquivo " + name;
            return placed;
        }
        // Set only by the replacing branch; the other one has already returned on failure.
        if (failure) {
            placed.error = "Não foi possível gravar o arquivo " + name + ": " + failure.message();
            return placed;
        }
        placed.names.push_back(name);
    }
    return placed;
}

} // namespace kestros::reports
