#pragma once

#include "module/ErrorLog.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestros {

class UserMessages;

// The hint under every error the module shows.
inline constexpr const char* kAdministratorHint = "Para mais informações fale com o Administrador do Sistema";

// A not-null violation as Firebird words it: "validation error for column",
// the column, and a value clause with the quoted null marker. The result is
// the column text as the database wrote it (quotes and table prefix included);
// nullopt for every other message, and for a message with the marker whose
// column cannot be found, which is then reported like any other error.
std::optional<std::string> nullColumnOf(std::string_view message);

// Deadlock reports are dropped: the user can do nothing about them and the
// statement is simply tried again. Only the lower-case word counts.
bool isDeadlockReport(std::string_view message);

// The class of an error object as the log names it, e.g. "kestros::DatabaseError".
std::string errorClassName(const std::exception& error);

// What the module's error handler does with one error that escaped a window
// event: a not-null violation becomes a short error box; a deadlock report is
// dropped; anything else is first appended to `logFile` and then shown in an
// information box with the administrator hint. The log is written before the
// box so that the entry exists while the user reads it; a log that cannot be
// written does not stop the box. Never throws.
void reportModuleError(const ErrorLogEntry& error, const std::filesystem::path& logFile, LogEncoding encoding,
                       UserMessages& messages) noexcept;

} // namespace kestros
