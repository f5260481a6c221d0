// The registry: HKEY_CURRENT_USER\QNV\Config\Grids\<subkey>, REG_SZ values.
#include "ledger/GridColumnStore_p.h"

#include "ledger/GridColumnRecord.h"
#include "ledger/LedgerError.h"

#include <windows.h>

#include <string>
#include <vector>

namespace kestros {
namespace {

// The first call asks for the length and the second fills the string. Empty text returns early
// because the API treats a length of 0 as an error. With the length given explicitly, no
// terminator is counted.
std::wstring wide(const std::string& utf8) {
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string narrow(const std::wstring& text) {
    if (text.empty())
        return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// The system allocates the message buffer, hence LocalFree. Inserts are ignored because no
// arguments are passed for them. A code without a message becomes "erro" and its number.
std::string systemMessage(LSTATUS code) {
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::wstring text = n ? std::wstring(buffer, n) : L"erro " + std::to_wstring(code);
    if (buffer)
        LocalFree(buffer);
    // System messages end in a line break, which would split the error text.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    return narrow(text);
}

class RegistryStore final : public GridColumnStore {
public:
    explicit RegistryStore(const std::string& subkey) : subkey_(subkey) {
        const std::wstring path = wide(std::string(GridColumnRecord::kKeyPath) + "\\" + subkey);
        // Opens the key or creates it, with the missing levels above it. When this fails the
        // constructor throws, so the destructor never runs and no unopened handle is closed.
        const LSTATUS rc = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
        if (rc != ERROR_SUCCESS)
            throw LedgerError(std::string("Não foi possível abrir a chave ") + GridColumnRecord::kKeyPath + "\\" +
                              subkey + ": " + systemMessage(rc));
    }
    ~RegistryStore() override { RegCloseKey(key_); }
    // A copy would close the same handle a second time.
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    std::optional<std::string> read(const std::string& name) const override {
        const std::wstring n = wide(name);
        DWORD type = 0, bytes = 0;
        // This first query fetches only type and size; a value of another type counts as missing.
        if (RegQueryValueExW(key_, n.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || type != REG_SZ)
            return std::nullopt;
        // Registry strings may be stored without a terminator, so one extra character of zero is
        // reserved. A stored "1" takes 4 bytes, which gives 4 / 2 + 1 = 3 characters.
        std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        if (RegQueryValueExW(key_, n.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(value.data()), &bytes) !=
            ERROR_SUCCESS)
            return std::nullopt;
        // Cuts at the first null, dropping the stored terminator and the spare character.
        value.resize(wcsnlen(value.c_str(), value.size()));
        return narrow(value);
    }

    void write(const std::string& name, const std::string& value) override {
        const std::wstring n = wide(name), v = wide(value);
        // The size is in bytes and must include the terminator: "1" is (1 + 1) * 2 = 4 bytes.
        const LSTATUS rc = RegSetValueExW(key_, n.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                                          static_cast<DWORD>((v.size() + 1) * sizeof(wchar_t)));
        if (rc != ERROR_SUCCESS)
            throw LedgerError(std::string("Não foi possível gravar em ") + GridColumnRecord::kKeyPath + "\\" +
                              subkey_ + ": " + systemMessage(rc));
    }

    std::vector<std::string> names() const override {
        std::vector<std::string> out;
        DWORD longest = 0;
        if (RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest, nullptr,
                             nullptr, nullptr) != ERROR_SUCCESS)
            return out;
        std::wstring name(static_cast<std::size_t>(longest) + 1, L'\0');
        for (DWORD i = 0;; ++i) {
            DWORD length = static_cast<DWORD>(name.size());
            if (RegEnumValueW(key_, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            out.push_back(narrow(std::wstring(name.data(), length)));
        }
        return out;
    }

    void remove(const std::string& name) override {
        const LSTATUS rc = RegDeleteValueW(key_, wide(name).c_str());
        if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
            throw LedgerError(std::string("Não foi possível apagar em ") + GridColumnRecord::kKeyPath + "\\" +
                              subkey_ + ": " + systemMessage(rc));
    }

private:
    std::string subkey_;
    HKEY key_ = nullptr;
};

} // namespace

std::unique_ptr<GridColumnStore> openGridColumnStore(const std::string& subkey) {
    return std::make_unique<RegistryStore>(subkey);
}

} // namespace kestros
