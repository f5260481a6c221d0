#pragma once

#include "data/dataset/MemTable.h"

#include <cstddef>

namespace kestros::bench {

// What the statement's rows cost with no report around them: the five fields
// it prints (DATA, HISTORICO, LOTE, VENDA, VALOR) of every visible row
// written to text with the engine's own formatting functions, straight from
// the table's columns. Returns the bytes written, so nothing is optimised away.
std::size_t formatStatementFields(const MemTable& table);

} // namespace kestros::bench
