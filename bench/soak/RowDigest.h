#pragma once

#include "data/table/TableData.h"

#include <cstddef>
#include <cstdint>

namespace kestros::soak {

// A fingerprint of one row's values: every cell's NULL flag and bytes, as the
// table keeps them, so two tables agree on it exactly when they hold the same
// values of the same types.
std::uint64_t rowDigest(const TableData& table, std::size_t row);

// A whole result's fingerprint, whatever order its rows came in.
struct TableDigest {
    std::size_t rows = 0;
    std::uint64_t sum = 0; // of the rows' digests

    friend bool operator==(const TableDigest&, const TableDigest&) = default;
};
TableDigest tableDigest(const TableData& table);

} // namespace kestros::soak
