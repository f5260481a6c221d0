#pragma once

#include <QTemporaryDir>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace kestros::reports {

// A hidden folder inside a batch's output folder where statements are
// written before they take their names: on the same file system, so a file
// is moved into place in one step, and out of sight, so that nothing half
// written ever bears a statement's name. Removed with everything in it when
// the object goes.
class StagingFolder {
public:
    // Makes `folder` when missing; throws ExportError naming it when it
    // cannot be made or written.
    explicit StagingFolder(const std::filesystem::path& folder);

    // A new empty folder for one statement's files.
    std::filesystem::path makeRoom(std::size_t index) const;

    // Moves every file of `room` into the output folder under its own name,
    // in name order, never over an existing file unless `replace`. Returns
    // the names moved; `error` says why the first file that could not be
    // moved stayed (the rest then stay too).
    struct Placed {
        std::vector<std::string> names;
        std::string error;
    };
    Placed place(const std::filesystem::path& room, bool replace) const;

private:
    std::filesystem::path folder_;
    QTemporaryDir staging_;
};

} // namespace kestros::reports
