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

namespace {

// Every temporary file in `folder` whose name `matches`, last written before
// `before`, unless a writer holds it.
template <typename Matches>
void removeTemporaries(const std::filesystem::path& folder, std::filesystem::file_time_type before,
                       Matches&& matches) noexcept {
    try {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
            if (!matches(entry.path().filename().native()))
                continue;
            const auto written = std::filesystem::last_write_time(entry.path(), ec);
            if (!ec && written < before)
                removeUnlessHeld(entry.path());
        }
    } catch (...) {
        // Tidying up is no part of anyone's success.
    }
}

} // namespace

void removeStaleTemporaries(const std::filesystem::path& file) noexcept {
    const auto prefix = temporaryPrefix(file).filename().native();
    removeTemporaries(file.parent_path(), std::filesystem::file_time_type::clock::now() - kStaleAfter,
                      [&](const std::filesystem::path::string_type& name) { return name.starts_with(prefix); });
}

} // namespace kestros::atomicfile

namespace kestros {

void removeAbandonedTemporaries(const std::filesystem::path& folder, std::filesystem::file_time_type before) noexcept {
    // ".<name>.tmp-<tail>", as temporaryPrefix makes them.
    const auto marker = std::filesystem::path(".tmp-").native();
    atomicfile::removeTemporaries(folder, before, [&marker](const std::filesystem::path::string_type& name) {
        return name.size() > 1 && name.front() == '.' && name.find(marker) != name.npos;
    });
}

} // namespace kestros
