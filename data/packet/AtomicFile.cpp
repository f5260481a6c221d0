#include "data/packet/AtomicFile_p.h"

#include <chrono>
#include <system_error>

namespace kestros::atomicfile {
namespace {

// Far longer than any write of a snapshot takes, so only the files of writers
// that are gone are old enough.
constexpr auto kStaleAfter = std::chrono::minutes(10);

} // namespace

std::filesystem::path temporaryPrefix(const std::filesystem::path& file) {
    // Native strings throughout: path::string() cannot spell every name on Windows.
    std::filesystem::path name(".");
    name += file.filename().native();
    name += ".tmp-";
    return file.parent_path() / name;
}

void removeStaleTemporaries(const std::filesystem::path& file) noexcept {
    try {
        const auto prefix = temporaryPrefix(file).filename().native();
        const auto now = std::filesystem::file_time_type::clock::now();
        std::error_code ec;
        const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (!entry.path().filename().native().starts_with(prefix))
                continue;
            const auto written = std::filesystem::last_write_time(entry.path(), ec);
            if (!ec && now - written > kStaleAfter)
                std::filesystem::remove(entry.path(), ec);
        }
    } catch (...) {
        // Tidying up is no part of the replacement's success.
    }
}

} // namespace kestros::atomicfile
