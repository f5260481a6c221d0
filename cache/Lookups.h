#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestros {

class TTavikIBDatabase;

// One-value lookups: a statement run on a private connection modelled on
// `model` (same database name and parameter list; `model` itself is neither
// used nor changed), answering the first column of the first row. No row or a
// NULL gives "", 0 or 0.0. Errors reach the caller unchanged.
namespace lookup {

std::string text(const TTavikIBDatabase& model, const std::string& sql);
std::int32_t integer(const TTavikIBDatabase& model, const std::string& sql);
double number(const TTavikIBDatabase& model, const std::string& sql);

// Every column of the first row as a number (NULL as 0): figures that must
// come from one statement, so that they see the same rows. No row gives none.
std::vector<double> numbers(const TTavikIBDatabase& model, const std::string& sql);

} // namespace lookup
} // namespace kestros
