/*
 * Gives the batch tests two views of the same figures: what the database holds, summed by SQL
 * through isql, and what a run wrote, read back from the PDF text, the summary and the folder. The
 * readers do not call each other; a test compares their results. Printed balances stay as text,
 * while the entries' amounts are added up as numbers.
 */
#include "BatchReadBack.h"

#include "ExternalReaders.h"

#include "data/format/DateTimeFormat.h"

#include <algorithm>
#include <regex>
#include <sstream>

namespace kestros::test {
namespace {

std::string isoDay(DateTime d) { return numericDate(d, DateOrder::YearMonthDay, "-"); }

// A sum over rows that are all null is itself null, which isql prints as "<null>"; it counts as
// zero here.
double number(const std::string& text) { return text == "<null>" ? 0.0 : std::stod(text); }

// "-1.234,56" as a Brazilian workstation writes it.
double brazilianNumber(std::string text) {
    // The points must go before the comma becomes one: "-1.234,56" turns into "-1234,56" and then
    // "-1234.56". The other order would lose the decimal point.
    text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
    std::replace(text.begin(), text.end(), ',', '.');
    return std::stod(text);
}

// The label must occur in the line, which the callers check first. An empty label is found at 0,
// so the call then only trims the line.
std::string after(const std::string& line, const std::string& label) {
    std::string rest = line.substr(line.find(label) + label.size());
    rest.erase(0, rest.find_first_not_of(' '));
    rest.erase(rest.find_last_not_of(' ') + 1);
    return rest;
}

} // namespace

std::map<std::int32_t, PayeeSums> databaseSums(const std::string& database, DateTime first, DateTime last) {
    const std::string period = "data between '" + isoDay(first) + "' and '" + isoDay(last) + "'";
    std::map<std::int32_t, PayeeSums> sums;
    // count(venda) skips rows without a venda, count(*) does not. Rows with valor 10, 5 and -8 and
    // venda 100, null and 0 give linhas 3, com_venda 2, periodo 7 and kestro 10. The aliases are
    // unquoted, so the columns come back in upper case.
    for (const IsqlRow& r : isqlRows(database,
                                     "select codigo_favorecido as codigo, count(*) as linhas, sum(valor) as periodo, "
                                     "sum(venda) as venda, count(venda) as com_venda, "
                                     "sum(case when venda > 0 then valor else 0 end) as kestro "
                                     "from kestros where " + period + " group by codigo_favorecido;")) {
        PayeeSums& s = sums[std::stoi(r.at("CODIGO"))];
        s.rows = std::stoul(r.at("LINHAS"));
        s.period = number(r.at("PERIODO"));
        s.sales = number(r.at("VENDA"));
        s.salesRows = std::stoul(r.at("COM_VENDA"));
        s.kestro = number(r.at("KESTRO"));
    }
    // The general balance has no date limit. Payees without rows in the period are passed over, so
    // they stay out of the map.
    for (const IsqlRow& r : isqlRows(database, "select codigo_favorecido as codigo, sum(valor) as geral from kestros "
                                               "group by codigo_favorecido;"))
        if (const auto at = sums.find(std::stoi(r.at("CODIGO"))); at != sums.end())
            at->second.general = number(r.at("GERAL"));
    return sums;
}

StatementPdf readStatementPdf(const std::filesystem::path& pdf) {
    StatementPdf out;
    // An entry starts with its date; the footer's date is followed by a time.
    const std::regex entry(R"(^(\d\d/\d\d/\d{4}) (?!\d\d:\d\d:\d\d).*?(-?[\d.]+,\d\d)\s*$)");
    const std::regex code(R"(Código de verificação: ([0-9A-Z]{5}-[0-9A-Z]{5}))");
    std::istringstream lines(pdfText(pdf));
    std::string line;
    bool inSubtitle = false; // a long subtitle wraps onto the lines below it
    while (std::getline(lines, line)) {
        std::smatch m;
        const std::string text = after(line, "");
        // A blank line or the one starting with "Data " ends the subtitle; the latter goes on
        // through the checks below like any other line.
        if (inSubtitle && !text.empty() && text.rfind("Data ", 0) != 0) {
            out.subtitle += " " + text;
            continue;
        }
        inSubtitle = false;
        if (std::regex_search(line, m, code)) {
            // Once two pages disagree the text set here matches no code, so later pages cannot
            // hide the difference.
            if (!out.verificationCode.empty() && out.verificationCode != m[1])
                out.verificationCode = "(differs between pages)";
            else
                out.verificationCode = m[1];
        }
        if (line.find("Período:") != std::string::npos) {
            out.subtitle = text;
            inSubtitle = true;
        } else if (line.find("Venda/Saldo Período/Kestro:") != std::string::npos)
            out.periodFigures = after(line, "Venda/Saldo Período/Kestro:");
        else if (line.find("Saldo Geral:") != std::string::npos)
            out.generalBalance = after(line, "Saldo Geral:");
        else if (std::regex_search(line, m, entry)) {
            // The pattern is tied to the end of the line, so the last amount is the one added: of
            // "500,00 -1.234,56" it is -1234.56.
            ++out.rows;
            out.days.push_back(m[1]);
            out.valorSum += brazilianNumber(m[2]);
        }
    }
    return out;
}

std::vector<std::vector<std::string>> summaryRecords(const std::filesystem::path& csv) {
    std::string text = fileText(csv);
    // Without this the byte order mark would become part of the first field.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields{""};
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Inside quotes a semicolon and a line break are plain text and a doubled quote is one
        // quote: "b;""c""" reads as b;"c".
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                fields.back() += text[++i];
            else if (c == '"')
                quoted = false;
            else
                fields.back() += c;
        } else if (c == '"')
            quoted = true;
        else if (c == ';')
            fields.emplace_back();
        else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // A record is stored only at its CR LF. The moved-from list is then refilled with one
            // empty field, because fields.back() needs one.
            records.push_back(std::move(fields));
            fields = {""};
            ++i;
        } else
            fields.back() += c;
    }
    return records;
}

std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // The directory iterator gives no fixed order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace kestros::test
