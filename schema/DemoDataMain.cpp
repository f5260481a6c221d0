// kestros-demo-data: writes the demo databases, or a main database with a
// large generated ledger for measurements.
#include "data/fb/DatabaseError.h"
#include "data/table/Error.h"
#include "schema/DemoData.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace kestros;

// Goes to standard output when asked for with --help, and to standard error after a usage error.
constexpr const char* kUsage =
    "uso: kestros-demo-data --out PASTA [--today AAAA-MM-DD] [--force]\n"
    "     kestros-demo-data --large-ledger ARQUIVO --rows N [--today AAAA-MM-DD] [--force]\n"
    "     kestros-demo-data --help\n"
    "\n"
    "  --out PASTA            grava o conjunto de demonstração (banco de suporte e três CDs) em PASTA\n"
    "  --today DATA           o último dia com dados (padrão: hoje)\n"
    "  --force                substitui os arquivos que existem (sem ele, nada é sobrescrito)\n"
    "  --large-ledger ARQUIVO cria em ARQUIVO um banco principal novo, com favorecidos e N lançamentos\n"
    "                         gerados até DATA; não acrescenta a um banco que exista\n"
    "  --rows N               quantos lançamentos\n"
    "  --help, -h             mostra este texto\n";

// A type of its own so that main can tell a wrong command line from a failed run and add the usage
// text.
class UsageError : public Error {
public:
    using Error::Error;
};

// Once parse returns without help set, exactly one of out and largeLedger is filled, and rows has
// a value only with largeLedger. An empty today means the local date.
struct Arguments {
    bool help = false;
    std::string out;
    std::string largeLedger;
    std::optional<std::size_t> rows;
    std::optional<DateTime> today;
    bool force = false;
};

// Needs ten characters, five converted fields and a real calendar date: 2024-2-5 fails on its
// length, 2024-02-30 on isValidDate. The view is copied into a string because sscanf needs a
// terminating null.
DateTime parseDate(std::string_view text) {
    int y = 0, m = 0, d = 0;
    char dash1 = 0, dash2 = 0;
    if (text.size() != 10 || std::sscanf(std::string(text).c_str(), "%4d%c%2d%c%2d", &y, &dash1, &m, &dash2, &d) != 5 ||
        dash1 != '-' || dash2 != '-' || !isValidDate(y, m, d))
        throw UsageError("não é uma data (AAAA-MM-DD): " + std::string(text));
    return DateTime::fromDate(y, m, d);
}

// The whole text must be digits that fit a size_t. For 12x the conversion stops at the x, short of
// the end, and is refused; an overflow comes back in ec, and 0 is turned down by the last test.
std::size_t parseCount(std::string_view text) {
    std::size_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n == 0)
        throw UsageError("não é um número positivo: " + std::string(text));
    return n;
}

Arguments parse(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument as the option's value. It moves the loop's own index, so the
        // loop doesn't read that value again as an option.
        const auto value = [&]() -> std::string_view {
            if (i + 1 >= argc)
                throw UsageError(std::string(arg) + " precisa de um valor");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            // Returns at once, so help works without the options demanded below, and whatever
            // follows it isn't read. A bad argument before it still throws.
            a.help = true;
            return a;
        }
        if (arg == "--out")
            a.out = value();
        else if (arg == "--large-ledger")
            a.largeLedger = value();
        else if (arg == "--rows")
            a.rows = parseCount(value());
        else if (arg == "--today")
            a.today = parseDate(value());
        else if (arg == "--force")
            a.force = true;
        else
            throw UsageError("argumento desconhecido: " + std::string(arg));
    }
    // The two sides are equal both when neither target is given and when both are, so one test
    // refuses both cases.
    if (a.out.empty() == a.largeLedger.empty())
        throw UsageError("indique --out ou --large-ledger");
    if (!a.largeLedger.empty() && !a.rows)
        throw UsageError("--large-ledger precisa de --rows");
    // With the check above, this ties the two options together; makeLargeLedger relies on it when
    // it dereferences rows.
    if (a.largeLedger.empty() && a.rows)
        throw UsageError("--rows vai com --large-ledger");
    return a;
}

// Refuses to touch existing files unless told to replace them.
void clearTargets(const std::vector<std::filesystem::path>& files, bool force) {
    // Without force the first existing file throws before anything is removed. With it, files are
    // removed one by one, and those that don't exist are skipped.
    for (const auto& f : files) {
        if (!std::filesystem::exists(f))
            continue;
        if (!force)
            throw std::runtime_error(f.string() + " já existe; use --force para substituí-lo");
        std::filesystem::remove(f);
    }
}

void printStats(const demo::MainStats& s) {
    std::cout << "    " << s.payees << " favorecidos (" << s.inactivePayees << " inativos), " << s.ledgerRows
              << " lançamentos, " << s.salesRows << " linhas de venda, " << s.cashBookRows << " registros de caixa, "
              << s.firstDay.isoDate() << " a " << s.lastDay.isoDate() << "\n";
}

void makeDemoSet(const Arguments& a) {
    const std::filesystem::path folder(a.out);
    // Must come before createDemoSet, which throws if any of these files is still there.
    clearTargets(demo::demoSetFiles(folder), a.force);
    const DateTime today = a.today.value_or(demo::localToday());
    const demo::DemoSet set = demo::createDemoSet(folder, today);
    std::cout << "banco de suporte: " << set.supportDatabase << "\n";
    for (const demo::DemoCentre& c : set.centres) {
        std::cout << "CD " << c.name << ": " << c.database << "\n";
        printStats(c.stats);
    }
}

void makeLargeLedger(const Arguments& a) {
    const std::filesystem::path file(a.largeLedger);
    clearTargets({file}, a.force);
    // A bare file name has an empty parent path, and then there is no folder to create.
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    // This first step supplies the payees that fillLargeLedger then writes entries for.
    demo::MainProfile profile;
    profile.centre = "BORVEX";
    profile.today = a.today.value_or(demo::localToday());
    profile.months = 1;
    profile.payees = 40;
    // Starting with no entries also means the bulk rows can't collide with a CODDH already in the
    // ledger.
    profile.entriesPerDay = 0; // the ledger comes from the bulk load alone
    profile.salesPerDay = 0;
    const std::string path = std::filesystem::absolute(file).string();
    demo::createMainDatabase(path, profile);

    demo::LargeLedgerOptions options;
    // The same day as the profile's, so both steps end on one date. Rows per day keeps its default
    // of 500, so 1,000,000 rows reach back about 2000 days.
    options.lastDay = profile.today;
    // The carriage return rewrites one line in place. Progress goes to standard error, which
    // leaves only the final result on standard output; the newline after the load ends that line.
    options.progress = [](std::size_t done, std::size_t total) {
        std::cerr << "\r" << done << " / " << total << " lançamentos" << std::flush;
    };
    const demo::LargeLedgerStats s = demo::fillLargeLedger(path, *a.rows, options);
    std::cerr << "\n";
    std::cout << "banco principal: " << path << "\n"
              << "    " << s.rows << " lançamentos, " << s.firstDay.isoDate() << " a " << s.lastDay.isoDate()
              << ", em " << s.seconds << " s (" << static_cast<double>(s.rows) / s.seconds << " linhas/s; índices "
              << s.indexSeconds << " s)\n";
}

} // namespace

// Exit codes: 0 for success or help, 2 for a wrong command line, 1 for any other standard
// exception.
int main(int argc, char** argv) {
    try {
        const Arguments a = parse(argc, argv);
        if (a.help) {
            std::cout << kUsage;
            return 0;
        }
        // parse has made sure that exactly one target is set, so an empty out means a large
        // ledger.
        if (!a.out.empty())
            makeDemoSet(a);
        else
            makeLargeLedger(a);
        return 0;
    } catch (const UsageError& e) {
        // Handlers are tried in order, so this one has to stay ahead of the general one.
        std::cerr << "kestros-demo-data: " << e.what() << "\n\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "kestros-demo-data: " << e.what() << "\n";
        return 1;
    }
}
