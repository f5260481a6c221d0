#include "data/packet/AtomicFile.h"
#include "data/packet/AtomicFile_p.h"

#include <cwchar>
#include <random>
#include <string>
#include <system_error>

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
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
    std::swprintf(tail, sizeof tail / sizeof tail[0], L"%08x%08x", random(), random());
    return atomicfile::temporaryPrefix(file).wstring() + tail;
}

bool writeAll(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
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
    if (!::MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        discard("Não é possível substituir", ::GetLastError());
    reached(AtomicWriteStep::Replaced);
    atomicfile::removeStaleTemporaries(file);
}

} // namespace kestros
