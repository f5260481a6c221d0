#pragma once

#include "data/table/Errors.h"

#include <cstddef>
#include <string>

namespace kestros {

// A filter text that cannot be read: a token out of place, an unknown field or
// function, operands of types that cannot meet, nesting beyond the limit. The
// position (0-based, in bytes) lets a filter dialog put the cursor on the fault.
class FilterSyntaxError : public DataSetError {
public:
    // The usual form: "Expressão de filtro: esperava-se <expected> na posição <n>".
    FilterSyntaxError(std::size_t position, std::string expected)
        : DataSetError("Expressão de filtro: esperava-se " + expected + " na posição " + std::to_string(position)),
          position_(position), expected_(std::move(expected)) {}

    // For faults that read better in their own words ("Campo 'X' não encontrado").
    FilterSyntaxError(std::string message, std::size_t position, std::string expected)
        : DataSetError(message), position_(position), expected_(std::move(expected)) {}

    std::size_t position() const { return position_; }
    const std::string& expected() const { return expected_; }

private:
    std::size_t position_;
    std::string expected_;
};

} // namespace kestros
