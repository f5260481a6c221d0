/*
 * Builds the texts and fields of the model file errors: what() carries the user's message with any
 * position, while reason() keeps the bare message.
 */
#include "reports/model/ReportErrors.h"

namespace kestros::reports {
namespace {

std::string placed(long long line, long long column, const std::string& message) {
    // Lines count from 1, so 0 or less means there is no position to show.
    if (line <= 0)
        return "Modelo de relatório inválido: " + message;
    return "Modelo de relatório inválido (linha " + std::to_string(line) + ", coluna " + std::to_string(column) +
           "): " + message;
}

} // namespace

ModelFileError::ModelFileError(long long line, long long column, const std::string& message)
    : ReportError(placed(line, column, message)), line_(line), column_(column), reason_(message) {}

// Bypasses placed(), so the text appears without the invalid-model prefix.
ModelFileError::ModelFileError(const std::string& message)
    : ReportError(message), line_(0), column_(0), reason_(message) {}

ModelFileMissing::ModelFileMissing(const std::string& fileName)
    : ModelFileError("O modelo de relatório " + fileName + " não existe."), fileName_(fileName) {}

} // namespace kestros::reports
