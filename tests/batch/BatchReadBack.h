#pragma once

#include "data/table/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kestros::test {

// A payee's figures as isql-fb works them out on the database itself.
struct PayeeSums {
    std::size_t rows = 0; // in the period
    double period = 0;    // VALOR in the period
    double sales = 0;     // VENDA in the period
    std::size_t salesRows = 0; // rows in the period with a VENDA (not NULL)
    double kestro = 0;    // VALOR in the period of the rows with VENDA above zero
    double general = 0;   // VALOR of every date
};

// Every payee with rows in the period, and each one's general balance.
std::map<std::int32_t, PayeeSums> databaseSums(const std::string& database, DateTime first, DateTime last);

// What a statement PDF says, through pdftotext.
struct StatementPdf {
    std::string subtitle;        // the line with "Período:"
    std::size_t rows = 0;        // lines of entries
    double valorSum = 0;         // the Valor column of those lines, added up
    std::vector<std::string> days; // each entry's date, as printed
    std::string periodFigures;   // after "Venda/Saldo Período/Kestro:"
    std::string generalBalance;  // after "Saldo Geral:"
    std::string verificationCode; // after "Código de verificação:", the same on every page
};
StatementPdf readStatementPdf(const std::filesystem::path& pdf);

// The records of a batch's resumo.csv, header first, each split into fields.
std::vector<std::vector<std::string>> summaryRecords(const std::filesystem::path& csv);

// Every entry of a folder, hidden ones included, by name.
std::vector<std::string> folderEntries(const std::filesystem::path& folder);

} // namespace kestros::test
