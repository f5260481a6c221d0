/*
 * Sorts one escaped error by its message text into three outcomes: a box naming the empty field,
 * silence, or a log entry followed by a box. reportModuleError asks nullColumnOf first and
 * isDeadlockReport second, so a message that fits both still gets the field box. errorClassName
 * takes no part in that choice; it yields the class text for the entry.
 */
#include "module/ErrorReport.h"

#include "data/ui/UserMessages.h"

#include <cstdlib>
#include <memory>
#include <typeinfo>

#if defined(__GNUC__) || defined(__clang__)
#include <cxxabi.h>
#endif

namespace kestros {
namespace {

constexpr std::string_view kNullMarker = "\"*** null ***\"";
constexpr std::string_view kValidationPhrase = "validation error for column";
constexpr std::string_view kNullValueClause = ", value \"*** null ***\"";

} // namespace

std::optional<std::string> nullColumnOf(std::string_view message) {
    if (message.find(kNullMarker) == std::string_view::npos)
        return std::nullopt;
    const std::size_t phrase = message.find(kValidationPhrase);
    if (phrase == std::string_view::npos)
        return std::nullopt;
    // The column starts after the phrase and the blank that follows it.
    const std::size_t start = phrase + kValidationPhrase.size() + 1;
    // A message that ends right after the phrase puts start one past its size, which substr would
    // reject by throwing.
    if (start > message.size())
        return std::nullopt;
    // With the phrase at 0, start is 28, and in: validation error for column "T"."C", value "***
    // null ***" the search stops at the comma, giving "T"."C".
    const std::size_t end = message.find(kNullValueClause, start);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::string(message.substr(start, end - start));
}

bool isDeadlockReport(std::string_view message) { return message.find("deadlock") != std::string_view::npos; }

std::string errorClassName(const std::exception& error) {
    // Through a reference to a polymorphic class typeid gives the dynamic type, so a derived error
    // keeps its own name.
    const char* name = typeid(error).name();
#if defined(__GNUC__) || defined(__clang__)
    int status = 0;
    // The demangled text is allocated with malloc, hence std::free as deleter; on failure the raw
    // name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
#else
    // MSVC names are already readable, as "class kestros::DatabaseError".
    std::string_view readable = name;
    for (std::string_view prefix : {"class ", "struct "})
        if (readable.starts_with(prefix))
            readable.remove_prefix(prefix.size());
    return std::string(readable);
#endif
}

void reportModuleError(const ErrorLogEntry& error, const std::filesystem::path& logFile, LogEncoding encoding,
                       UserMessages& messages) noexcept {
    try {
        if (auto column = nullColumnOf(error.message)) {
            messages.showMessage(MessageKind::Error, "Error", "O campo " + *column + " não pode ficar nulo.");
            return;
        }
        if (isDeadlockReport(error.message))
            return;
        appendErrorLog(logFile, error, encoding);
        messages.showMessage(MessageKind::Information, "Information",
                             error.message + "\r\r" + kAdministratorHint);
    } catch (...) {
        // The handler is the last stop for an error; it must not raise one itself.
    }
}

} // namespace kestros
