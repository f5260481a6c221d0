#include "data/packet/AtomicFile.h"
#include "data/packet/AtomicFile_p.h"

#include <chrono>
#include <cwchar>
#include <random>
#include <thread>
#include <string>
#include <system_error>

#include <windows.h>

namespace kestros {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* what, const fs::path& file, DWORD error) {
    throw fs::filesystem_error(what, file, std::error_code(static_cast<int>(error), std::system_category()));
}

// The random tail keeps two writers of the same file apart.
fs::path temporaryName(const fs::path& file, std::random_device& random) {
    wchar_t tail[24];
    // swprintf counts wide characters, not bytes, hence the division. Two 32-bit numbers give 16
    // digits, which fit with the terminator.
    std::swprintf(tail, sizeof tail / sizeof tail[0], L"%08x%08x", random(), random());
    return atomicfile::temporaryPrefix(file).wstring() + tail;
}

// Another program may hold the file a moment without letting it be replaced
// (an indexer, an antivirus, a reader that did not ask for FILE_SHARE_DELETE).
constexpr int kReplaceAttempts = 40;
constexpr auto kReplacePause = std::chrono::milliseconds(50);

bool heldByAnother(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

bool writeAll(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count, so larger input goes in pieces of at most 1 GiB: 2.5 GiB
        // takes three calls when each writes all it is given.
        const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!::WriteFile(h, bytes.data(), chunk, &written, nullptr))
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

} // namespace

namespace atomicfile {

// A writer has its temporary file open without sharing it, so the removal
// fails while it writes.
bool removeUnlessHeld(const fs::path& temporary) noexcept { return ::DeleteFileW(temporary.c_str()) != 0; }

} // namespace atomicfile

void writeFileAtomically(const fs::path& file, std::string_view bytes, const AtomicWriteFaultPoint& faultPoint) {
    if (file.filename().empty())
        fail("Não é possível gravar um arquivo sem nome", file, ERROR_INVALID_NAME);
    std::random_device random;
    fs::path temp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int attempt = 0; h == INVALID_HANDLE_VALUE; ++attempt) {
        temp = temporaryName(file, random);
        h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_EXISTS || attempt == 8)
                fail("Não é possível criar o arquivo temporário para gravar", file, error);
        }
    }

    const auto discard = [&](const char* what, DWORD error) {
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
        ::DeleteFileW(temp.c_str());
        fail(what, file, error);
    };
    const auto reached = [&](AtomicWriteStep step) {
        atomicfile::reach(faultPoint, step, [&] {
            if (h != INVALID_HANDLE_VALUE)
                ::CloseHandle(h);
            ::DeleteFileW(temp.c_str());
        });
    };
    reached(AtomicWriteStep::TemporaryCreated);
    const std::string_view firstHalf = bytes.substr(0, bytes.size() / 2);
    if (!writeAll(h, firstHalf))
        discard("Não é possível gravar", ::GetLastError());
    reached(AtomicWriteStep::HalfWritten);
    if (!writeAll(h, bytes.substr(firstHalf.size())))
        discard("Não é possível gravar", ::GetLastError());
    reached(AtomicWriteStep::Written);
    if (!::FlushFileBuffers(h))
        discard("Não é possível descarregar no disco", ::GetLastError());
    reached(AtomicWriteStep::Flushed);
    const BOOL closed = ::CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
    if (!closed)
        discard("Não é possível gravar", ::GetLastError());
    // WRITE_THROUGH returns only once the rename is on disk, which is what the
    // folder flush does on POSIX.
    for (int attempt = 1; !::MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
         ++attempt) {
        const DWORD error = ::GetLastError();
        if (!heldByAnother(error) || attempt == kReplaceAttempts)
            discard("Não é possível substituir", error);
        std::this_thread::sleep_for(kReplacePause);
    }
    reached(AtomicWriteStep::Replaced);
    atomicfile::removeStaleTemporaries(file);
}

std::string readFileSharingReplace(const fs::path& file) {
    const HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        fail("Não é possível ler", file, ::GetLastError());
    const auto failRead = [&](DWORD error) {
        ::CloseHandle(h);
        fail("Não é possível ler", file, error);
    };
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(h, &size))
        failRead(::GetLastError());
    // Sized by the file so the bytes are read once into exactly their room.
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t left = bytes.size() - done;
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD read = 0;
        if (!::ReadFile(h, bytes.data() + done, chunk, &read, nullptr))
            failRead(::GetLastError());
        if (read == 0)
            failRead(ERROR_HANDLE_EOF);
        done += read;
    }
    char extra = 0;
    DWORD more = 0;
    if (::ReadFile(h, &extra, 1, &more, nullptr) && more != 0) {
        ::CloseHandle(h);
        throw fs::filesystem_error("Não é possível ler", file, std::make_error_code(std::errc::file_too_large));
    }
    ::CloseHandle(h);
    return bytes;
}

} // namespace kestros
