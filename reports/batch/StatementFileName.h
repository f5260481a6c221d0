#pragma once

#include "data/table/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kestros::reports {

// The name, without suffix, of a payee's statement file: the code as the
// payee list writes it, the name and the period, "0007_ANA_SOUZA_2024-03-01_2024-03-31".
// Only ASCII letters, digits, "-" and "_": accents are dropped (Ç gives C),
// anything else becomes "_", so the name means the same on every file
// system and in every shell, and no name can climb out of the folder. The
// name part is cut to a length that keeps the whole name short.
std::string statementFileBase(std::int32_t code, std::string_view name, DateTime firstDay, DateTime lastDay);

} // namespace kestros::reports
