/*
 * Binds the Firebird client library at run time and hands out its functions as one table of
 * pointers. The first client() call takes the lock, picks a library name, opens it through the
 * platform's openLibrary and has resolve() look up each function. Only a completely filled table
 * is published, by setting the atomic flag; later calls see the flag and return without locking. A
 * failure on the way throws DatabaseError and leaves the flag unset, so a later call starts over.
 */
#include "data/fb/FbClient.h"

#include "data/fb/DatabaseError.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace kestros::fb {
namespace {

// What the connection code can tell a user who has no client installed.
constexpr const char* kSqlStateNoConnection = "08001";

#ifdef _WIN32

using LibraryHandle = HMODULE;

// UTF-8 and UTF-16 meet in std::filesystem::path, which reads char8_t as UTF-8.
std::wstring wide(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

// Windows allocates the text itself, so the address of the pointer is passed in the buffer's place
// and the result goes back through LocalFree. The trailing line break and full stop are trimmed
// because the caller sets the text inside a sentence of its own. An error without a text falls
// back to its number, as in "erro 126".
std::string systemMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out;
    if (n != 0 && text != nullptr) {
        const std::u8string utf8 = std::filesystem::path(std::wstring(text, n)).u8string();
        out.assign(utf8.begin(), utf8.end());
    }
    if (text != nullptr)
        ::LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out.empty() ? "erro " + std::to_string(error) : out;
}

// The Firebird installer records where it put the client; a client that is
// not on the search path is still found there.
std::wstring installedClientPath() {
    wchar_t folder[MAX_PATH] = {};
    // In bytes, as the registry call counts, not in wide characters.
    DWORD size = sizeof folder;
    const LSTATUS rc = ::RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Firebird Project\\Firebird Server\\Instances",
                                      L"DefaultInstance", RRF_RT_REG_SZ, nullptr, folder, &size);
    if (rc != ERROR_SUCCESS || folder[0] == L'\0')
        return {};
    std::wstring path(folder);
    if (path.back() != L'\\')
        path += L'\\';
    return path + L"fbclient.dll";
}

// The installed client is tried only for the default name: a library the user chose is not
// silently replaced by another. The reason kept in why is that of the first attempt, even if the
// second one fails too, and it means something only when the result is null.
LibraryHandle openLibrary(const std::string& name, bool byDefaultName, std::string& why) {
    HMODULE h = ::LoadLibraryW(wide(name).c_str());
    if (h == nullptr) {
        why = systemMessage(::GetLastError());
        if (byDefaultName) {
            const std::wstring installed = installedClientPath();
            if (!installed.empty())
                h = ::LoadLibraryW(installed.c_str());
        }
    }
    return h;
}

void* symbol(LibraryHandle h, const char* name) {
    const FARPROC found = ::GetProcAddress(h, name);
    void* address = nullptr;
    static_assert(sizeof found == sizeof address);
    // The bytes are copied because C++ does not promise a cast between function and object
    // pointers.
    std::memcpy(&address, &found, sizeof address);
    return address;
}

#else

using LibraryHandle = void*;

LibraryHandle openLibrary(const std::string& name, bool /*byDefaultName*/, std::string& why) {
    // RTLD_NOW makes unresolved references fail here, where they can be reported, rather than at
    // some later call; RTLD_LOCAL keeps the library's symbols from serving libraries loaded
    // afterwards.
    void* h = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        // Reading the error also clears it, so it is fetched once and kept.
        const char* error = ::dlerror();
        why = error != nullptr ? error : "erro desconhecido";
    }
    return h;
}

void* symbol(LibraryHandle h, const char* name) { return ::dlsym(h, name); }

#endif

// Fn is deduced from the table's member, so each address takes the type declared for it in the
// Firebird headers.
template <typename Fn>
void resolve(LibraryHandle h, const char* name, Fn& into, const std::string& library) {
    void* found = symbol(h, name);
    if (found == nullptr)
        throw DatabaseError("A biblioteca cliente do Firebird " + library + " não tem a função " + name +
                                ": instale um cliente do Firebird 3 ou mais novo.",
                            0, 0, kSqlStateNoConnection);
    // Object and function pointers have the same size on every system we build for.
    static_assert(sizeof(Fn) == sizeof(void*));
    std::memcpy(&into, &found, sizeof into);
}

std::mutex loadMutex;
ClientEntryPoints table;
std::atomic<bool> loaded{false};

} // namespace

const char* defaultClientLibraryName() {
#ifdef _WIN32
    return "fbclient.dll";
#else
    return "libfbclient.so.2";
#endif
}

const ClientEntryPoints& client() {
    if (loaded.load(std::memory_order_acquire))
        return table;
    const std::lock_guard<std::mutex> lock(loadMutex);
    // Another thread may have finished loading while this one waited for the lock. The mutex
    // already orders the two, so a relaxed read is enough.
    if (loaded.load(std::memory_order_relaxed))
        return table;
    const char* chosen = std::getenv("KESTROS_FBCLIENT");
    // A variable that is set but empty counts as not set.
    const bool byDefaultName = chosen == nullptr || *chosen == '\0';
    const std::string name = byDefaultName ? defaultClientLibraryName() : chosen;
    std::string why;
    // Never unloaded: the library keeps threads and plug-ins of its own.
    const LibraryHandle h = openLibrary(name, byDefaultName, why);
    if (h == nullptr)
        throw DatabaseError("Não foi possível carregar a biblioteca cliente do Firebird (" + name + "): " + why +
                                ". Instale o cliente do Firebird nesta estação para o acesso direto ao banco, "
                                "ou use o acesso pelo servidor web.",
                            0, 0, kSqlStateNoConnection);
    // Filled aside first: if a function is missing, the throw leaves the shared table untouched.
    ClientEntryPoints found;
    resolve(h, "fb_get_master_interface", found.getMasterInterface, name);
    resolve(h, "isc_sqlcode", found.sqlCode, name);
    resolve(h, "fb_sqlstate", found.sqlState, name);
    resolve(h, "fb_shutdown_callback", found.shutdownCallback, name);
    resolve(h, "fb_shutdown", found.shutdown, name);
    table = found;
    // Must come after the table is written: the release pairs with the acquire on the fast path,
    // so a thread that sees true also sees every pointer.
    loaded.store(true, std::memory_order_release);
    return table;
}

bool clientLoaded() noexcept { return loaded.load(std::memory_order_acquire); }

} // namespace kestros::fb
