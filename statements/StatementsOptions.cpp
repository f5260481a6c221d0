/*
 * Turns the command line into a StatementsOptions or throws a UsageError whose text can be shown
 * as it is. The parser walks the arguments once and hands each value to a small reader for its
 * kind, which checks it completely and names the bad text in its message. Rules that concern more
 * than one option are checked after the walk. The format names, in the usage as in the parser, are
 * asked of the exporters, so both follow the formats that exist.
 */
#include "statements/StatementsOptions.h"

#include "ledger/LedgerQuery.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

namespace kestros::statements {
namespace {

// The formats by the suffix of their files, and a few names people type for them.
std::optional<reports::ExportFormat> formatNamed(std::string name) {
    // The unsigned char matters: std::tolower is undefined for a negative char, which a UTF-8 byte
    // can be.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::map<std::string, std::string> aliases{{"tiff", "tif"}, {"jpeg", "jpg"}, {"htm", "html"}, {"text", "txt"}};
    if (const auto a = aliases.find(name); a != aliases.end())
        name = a->second;
    // An alias has become a real suffix by now: "JPEG" is lowered to "jpeg", mapped to "jpg" and
    // then looked for among the exporters.
    for (const auto& exporter : reports::makeExporters())
        if (exporter->fileSuffix().toStdString() == name)
            return exporter->format();
    return std::nullopt;
}

std::string formatNames() {
    std::string names;
    for (const auto& exporter : reports::makeExporters())
        names += (names.empty() ? "" : ", ") + exporter->fileSuffix().toStdString();
    return names;
}

// Keeps empty parts, so that the callers can refuse them: "7,,12" gives "7", "" and "12", and an
// empty text gives one empty part.
std::vector<std::string> splitOnCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // For a part of spaces alone the search finds nothing and the whole part is erased; the
        // next line then has npos + 1, which is 0, and erases nothing more.
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        parts.push_back(std::move(part));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

// The whole text has to be a number: "12x", " 12", "+5" and an empty text are refused, as is a
// value that does not fit an int. A minus sign is accepted, so callers that want none must check
// for it.
bool readNumber(std::string_view text, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc{} && end == text.data() + text.size();
}

DateTime dateOption(const std::string& option, const std::string& text) {
    if (const std::optional<DateTime> day = readCommandLineDate(text))
        return *day;
    throw UsageError(option + " precisa de uma data dd/mm/aaaa ou aaaa-mm-dd, não '" + text + "'");
}

std::vector<std::int32_t> payeeOption(const std::string& text) {
    // The empty list stands for every payee and comes from here alone: a split gives at least one
    // part, and a bad part throws, so a mistyped list can never turn into all payees.
    if (text == "all" || text == "todos" || text == "TODOS")
        return {};
    std::vector<std::int32_t> codes;
    for (const std::string& part : splitOnCommas(text)) {
        int code = 0;
        // The reading can still fail on a code made of digits, as 99999999999 is too large for an
        // int.
        if (!isPlainPayeeCode(part) || !readNumber(part, code))
            throw UsageError("--payee precisa de 'all' ou de códigos separados por vírgula, não '" + text + "'");
        codes.push_back(code);
    }
    return codes;
}

std::vector<reports::ExportFormat> formatOption(const std::string& text) {
    std::vector<reports::ExportFormat> formats;
    for (const std::string& part : splitOnCommas(text)) {
        const std::optional<reports::ExportFormat> f = formatNamed(part);
        if (!f)
            throw UsageError("formato desconhecido '" + part + "' (formatos: " + formatNames() + ")");
        // A format named twice is kept once, at its first place: "jpeg,pdf,jpg" gives JPG and then
        // PDF.
        if (std::find(formats.begin(), formats.end(), *f) == formats.end())
            formats.push_back(*f);
    }
    return formats;
}

// Arguments arrive in UTF-8 (QCoreApplication::arguments); paths keep every character.
std::filesystem::path localPath(const std::string& text) {
    return std::filesystem::path(QString::fromStdString(text).toStdU16String());
}

// Read as a signed number, so "-1" is refused by the range and does not wrap to a huge unsigned.
// Zero is refused too: one job per core is had by leaving the option out.
unsigned jobsOption(const std::string& text) {
    int jobs = 0;
    if (!readNumber(text, jobs) || jobs < 1 || jobs > 256)
        throw UsageError("--jobs precisa de um número de 1 a 256, não '" + text + "'");
    return static_cast<unsigned>(jobs);
}

} // namespace

std::optional<DateTime> readCommandLineDate(std::string_view text) {
    int day = 0, month = 0, year = 0;
    // The characters are checked one by one because readNumber alone would take a minus sign, as
    // in "-1/02/2024". The bounds come first, so the iterators stay inside the text.
    const auto digits = [&text](std::size_t at, std::size_t count, int& out) {
        return at + count <= text.size() &&
               std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                           text.begin() + static_cast<std::ptrdiff_t>(at + count), [](char c) { return c >= '0' && c <= '9'; }) &&
               readNumber(text.substr(at, count), out);
    };
    // Length and separators choose the form before a number is read. "25/12/2024" has its day at
    // 0, month at 3 and year at 6; "2024-12-25" has its year at 0, month at 5 and day at 8.
    // "1/2/2024" is too short and gives nullopt.
    bool ok = false;
    if (text.size() == 10 && text[2] == '/' && text[5] == '/')
        ok = digits(0, 2, day) && digits(3, 2, month) && digits(6, 4, year);
    else if (text.size() == 10 && text[4] == '-' && text[7] == '-')
        ok = digits(0, 4, year) && digits(5, 2, month) && digits(8, 2, day);
    if (!ok || !isValidDate(year, month, day))
        return std::nullopt;
    return DateTime::fromDate(year, month, day);
}

// To be asked before parsing: the parser does not know these two options and would refuse them.
// One of them anywhere is enough, even on a line with other mistakes.
bool asksForHelp(const std::vector<std::string>& arguments) {
    return std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

std::string statementsUsage() {
    return "uso: kestros-statements --from DATA --to DATA --out PASTA [opções]\n"
           "\n"
           "Grava o extrato de Kestros de cada favorecido, um arquivo por favorecido e\n"
           "formato, e o resumo resumo.csv na pasta.\n"
           "\n"
           "  --from DATA          primeiro dia do período (dd/mm/aaaa ou aaaa-mm-dd)\n"
           "  --to DATA            último dia do período\n"
           "  --out PASTA          pasta dos arquivos (criada se não existir)\n"
           "  --centre NOME        centro de distribuição (padrão: StoreDefault da\n"
           "                       configuração do host, senão BORVEX)\n"
           "  --payee all|CÓDIGOS  todos os favorecidos da lista (padrão) ou os códigos\n"
           "                       separados por vírgula, por exemplo 7,12,30\n"
           "  --format FORMATOS    um ou mais, separados por vírgula (padrão: pdf):\n"
           "                       " + formatNames() + "\n"
           "  --jobs N             extratos gravados ao mesmo tempo (padrão: um por núcleo)\n"
           "  --include-empty      grava também os favorecidos sem lançamentos no período\n"
           "  --force              substitui arquivos que já existem na pasta\n"
           "  --ini ARQUIVO        configuração do host (padrão: a do host, ou QNV_INI)\n"
           "  --help               mostra este uso e sai\n"
           "\n"
           "O banco é o do centro escolhido, no modo da configuração (local ou\n"
           "multicamadas); usuário e senha vêm da seção Host da configuração, ou de\n"
           "ISC_USER e ISC_PASSWORD. Os arquivos se chamam código_nome_início_fim.formato\n"
           "e são gravados inteiros ou não gravados; um arquivo existente só é\n"
           "substituído com --force. Ctrl+C interrompe sem deixar arquivo pela metade.\n"
           "\n"
           "Saída: 0 tudo gravado, 1 algum favorecido falhou ou a execução foi\n"
           "interrompida, 2 argumentos errados.\n";
}

// When an option is repeated the last one wins, and a list replaces the earlier list instead of
// adding to it.
StatementsOptions parseStatementsOptions(const std::vector<std::string>& arguments) {
    StatementsOptions o;
    // Set only once a date has been read, so that the dates the options start with are never taken
    // for ones the user gave.
    bool from = false, to = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string arg = arguments[i];
        std::optional<std::string> inlineValue;
        // Splits at the first "=" only, so a value may hold others: "--out=a=b" is the option
        // "--out" with the value "a=b".
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
        }
        // Call it at most once per option: without an inline value it moves i on to the next
        // argument, which the loop then does not see as an option.
        const auto value = [&]() -> std::string {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= arguments.size())
                throw UsageError(arg + " precisa de um valor");
            return arguments[++i];
        };
        // Refuses "--force=no", which would otherwise switch the option on.
        const auto flag = [&] {
            if (inlineValue)
                throw UsageError(arg + " não leva valor");
        };
        if (arg == "--centre" || arg == "--centro")
            o.centre = value();
        else if (arg == "--from") {
            o.firstDay = dateOption(arg, value());
            from = true;
        } else if (arg == "--to") {
            o.lastDay = dateOption(arg, value());
            to = true;
        }
        else if (arg == "--payee")
            o.payeeCodes = payeeOption(value());
        else if (arg == "--format")
            o.formats = formatOption(value());
        else if (arg == "--out")
            o.folder = localPath(value());
        else if (arg == "--jobs")
            o.jobs = jobsOption(value());
        else if (arg == "--include-empty") {
            flag();
            o.includeEmpty = true;
        } else if (arg == "--force") {
            flag();
            o.force = true;
        } else if (arg == "--ini")
            o.ini = localPath(value());
        else
            throw UsageError("argumento desconhecido: " + arguments[i]);
    }
    if (!from || !to)
        throw UsageError("informe o período com --from e --to");
    if (o.folder.empty())
        throw UsageError("informe a pasta dos arquivos com --out");
    // Equal dates pass: a period of one day is valid.
    if (o.firstDay.days > o.lastDay.days)
        throw UsageError("o período começa depois de terminar (--from depois de --to)");
    return o;
}

} // namespace kestros::statements
