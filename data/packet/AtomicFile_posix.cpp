#include "data/packet/AtomicFile.h"
#include "data/packet/AtomicFile_p.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestros {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* what, const fs::path& file, int error) {
    throw fs::filesystem_error(what, file, std::error_code(error, std::system_category()));
}

// The random tail keeps two writers of the same file apart.
fs::path temporaryName(const fs::path& file, std::random_device& random) {
    char tail[24];
    std::snprintf(tail, sizeof tail, "%08x%08x", random(), random());
    return atomicfile::temporaryPrefix(file).string() + tail;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped. A call
// interrupted by a signal is repeated; on any other error errno is left for the caller to report.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The rename itself lives in the folder; without this a power cut could bring
// back the old name after the call returned.
void syncFolder(const fs::path& folder) {
    // A bare file name has an empty parent path, which stands for the current directory.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

namespace atomicfile {

bool removeUnlessHeld(const fs::path& temporary) noexcept {
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // Removed while held here, so no writer can take it in between.
    const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(temporary.c_str()) == 0;
    ::close(fd);
    return removed;
}

} // namespace atomicfile

void writeFileAtomically(const fs::path& file, std::string_view bytes, const AtomicWriteFaultPoint& faultPoint) {
    if (file.filename().empty())
        fail("Não é possível gravar um arquivo sem nome", file, EINVAL);
    std::random_device random;
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = temporaryName(file, random);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 8))
            fail("Não é possível criar o arquivo temporário para gravar", file, errno);
    }
    // Held until the file has its name, so no one tidying the folder takes it
    // for one a killed writer left (removeUnlessHeld).
    ::flock(fd, LOCK_EX);

    const auto discard = [&](const char* what, int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        fail(what, file, error);
    };
    const auto reached = [&](AtomicWriteStep step) {
        atomicfile::reach(faultPoint, step, [&] {
            if (fd >= 0)
                ::close(fd);
            ::unlink(temp.c_str());
        });
    };
    reached(AtomicWriteStep::TemporaryCreated);
    const std::string_view firstHalf = bytes.substr(0, bytes.size() / 2);
    if (!writeAll(fd, firstHalf))
        discard("Não é possível gravar", errno);
    reached(AtomicWriteStep::HalfWritten);
    if (!writeAll(fd, bytes.substr(firstHalf.size())))
        discard("Não é possível gravar", errno);
    reached(AtomicWriteStep::Written);
    if (::fsync(fd) != 0)
        discard("Não é possível descarregar no disco", errno);
    reached(AtomicWriteStep::Flushed);
    // Renamed while still open and held; the bytes are on disk already, so a
    // failing close can lose nothing.
    if (::rename(temp.c_str(), file.c_str()) != 0)
        discard("Não é possível substituir", errno);
    ::close(fd);
    fd = -1;
    // The new contents are in place from here on; a folder that cannot be
    // flushed is not worth reporting the save as failed.
    syncFolder(file.parent_path());
    reached(AtomicWriteStep::Replaced);
    atomicfile::removeStaleTemporaries(file);
}

std::string readFileSharingReplace(const fs::path& file) {
    // A rename over a file leaves open readers on the old one: nothing to share here.
    const auto failRead = [&file](std::error_code error) {
        throw fs::filesystem_error("Não é possível ler", file, error);
    };
    const auto lastError = [] { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); };
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error)
        failRead(error);
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        failRead(lastError());
    // Sized by the file so the bytes are read once into exactly their room.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        failRead(lastError());
    if (in.peek() != std::ifstream::traits_type::eof())
        failRead(std::make_error_code(std::errc::file_too_large));
    return bytes;
}

} // namespace kestros
