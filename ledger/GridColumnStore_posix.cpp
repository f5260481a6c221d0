// Without a registry the record is a small text file per subkey, below a
// folder tree that spells the registry's key path, so the layout reads the same
// to anyone who knows the Windows one:
//   <userSettingsRoot>/QNV/Config/Grids/<subkey>.ini
// holding "[<subkey>]" and one "NAME=1" or "NAME=0" line per value.
#include "ledger/GridColumnStore_p.h"

#include "data/platform/PlatformPaths.h"
#include "data/platform/SystemErrorText.h"
#include "ledger/GridColumnRecord.h"
#include "ledger/LedgerError.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kestros {
namespace fs = std::filesystem;
namespace {

// Registry value names match without regard to case; so do these.
bool sameName(std::string_view a, std::string_view b) {
    // Folds ASCII letters only ('A' is 65, 'a' is 97); the bytes of accented letters must match
    // exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::string trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

std::string keyPath() { return GridColumnRecord::kKeyPath; }

class SettingsFileStore final : public GridColumnStore {
public:
    explicit SettingsFileStore(const std::string& subkey) : section_(subkey) {
        const fs::path root = platform::userSettingsRoot();
        if (root.empty())
            throw LedgerError("Não foi possível abrir a chave " + keyPath() + ": pasta do usuário desconhecida");
        const fs::path folder = root / "QNV" / "Config" / "Grids";
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec || !fs::is_directory(folder))
            throw LedgerError("Não foi possível abrir a chave " + keyPath() + " (" + folder.string() +
                              "): " + (ec ? platform::systemErrorText(ec) : std::string("não é uma pasta")));
        file_ = folder / (subkey + ".ini");
    }

    std::optional<std::string> read(const std::string& name) const override {
        for (const auto& [n, v] : load())
            if (sameName(n, name))
                return v;
        return std::nullopt;
    }

    void write(const std::string& name, const std::string& value) override {
        // save replaces the whole file, so the other columns' values must be loaded first or they
        // would be lost. A name already there keeps its place and spelling and only changes its
        // value.
        Values values = load();
        const auto it =
            std::find_if(values.begin(), values.end(), [&](const auto& nv) { return sameName(nv.first, name); });
        if (it != values.end())
            it->second = value;
        else
            values.emplace_back(name, value);
        save(values);
    }

    std::vector<std::string> names() const override {
        std::vector<std::string> out;
        for (const auto& nv : load())
            out.push_back(nv.first);
        return out;
    }

    void remove(const std::string& name) override {
        Values values = load();
        if (std::erase_if(values, [&](const auto& nv) { return sameName(nv.first, name); }) > 0)
            save(values);
    }

private:
    using Values = std::vector<std::pair<std::string, std::string>>;

    // Reads the values in file order. A file that does not exist yet fails the first getline and
    // gives an empty list, which is how a new record starts. Blank lines, section headers, ";"
    // lines and lines without "=" are skipped, and the next save does not write them back.
    Values load() const {
        Values values;
        std::ifstream in(file_, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            const std::string l = trimmed(line);
            const std::size_t eq = l.find('=');
            if (l.empty() || l.front() == '[' || l.front() == ';' || eq == std::string::npos)
                continue;
            // Splits at the first "=", so "VALOR = 1" gives VALOR and "1". Of names that differ
            // only in case the first one counts, and a line with nothing before the "=" is
            // dropped.
            std::string name = trimmed(std::string_view(l).substr(0, eq));
            const bool seen =
                std::any_of(values.begin(), values.end(), [&](const auto& nv) { return sameName(nv.first, name); });
            if (!name.empty() && !seen)
                values.emplace_back(std::move(name), trimmed(std::string_view(l).substr(eq + 1)));
        }
        return values;
    }

    // Written beside the file and renamed over it, so that a reader never
    // sees half a record.
    void save(const Values& values) const {
        std::ostringstream text;
        text << '[' << section_ << "]\n";
        for (const auto& [n, v] : values)
            text << n << '=' << v << '\n';
        const std::string bytes = text.str();
        const fs::path temp = file_.string() + ".tmp" + std::to_string(::getpid());
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.flush();
            if (!out)
                fail(temp, platform::systemErrorText(errno));
        }
        std::error_code ec;
        fs::rename(temp, file_, ec);
        if (ec) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            fail(file_, platform::systemErrorText(ec));
        }
    }

    [[noreturn]] void fail(const fs::path& where, const std::string& why) const {
        throw LedgerError("Não foi possível gravar em " + keyPath() + "\\" + section_ + " (" + where.string() +
                          "): " + why);
    }

    std::string section_;
    fs::path file_;
};

} // namespace

std::unique_ptr<GridColumnStore> openGridColumnStore(const std::string& subkey) {
    return std::make_unique<SettingsFileStore>(subkey);
}

} // namespace kestros
