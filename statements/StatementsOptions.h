#pragma once

#include "data/table/DateTime.h"
#include "data/table/Error.h"
#include "reports/export/Exporter.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestros::statements {

// A command line that cannot be run: the message says what is wrong.
class UsageError : public Error {
public:
    using Error::Error;
};

// What kestros-statements was asked to do.
struct StatementsOptions {
    std::optional<std::string> centre; // default: the host's StoreDefault
    DateTime firstDay;
    DateTime lastDay;
    std::vector<std::int32_t> payeeCodes; // empty: every payee
    std::vector<reports::ExportFormat> formats{reports::ExportFormat::Pdf};
    std::filesystem::path folder;
    unsigned jobs = 0; // 0: one per core
    bool includeEmpty = false;
    bool force = false;
    std::optional<std::filesystem::path> ini; // default: the host's own settings file
};

// Throws UsageError for an unknown option, a missing value or a bad one.
StatementsOptions parseStatementsOptions(const std::vector<std::string>& arguments);

// Whether the command line asks for the usage (--help or -h).
bool asksForHelp(const std::vector<std::string>& arguments);
std::string statementsUsage();

// "25/12/2024" or "2024-12-25"; nullopt for anything else or a day that does not exist.
std::optional<DateTime> readCommandLineDate(std::string_view text);

} // namespace kestros::statements
