/*
 * Ranks a ledger's data rows by moment and identifier, then walks them once, adding each amount to
 * an opening figure. The walk follows time but each sum is stored at its row's data index, so
 * lookups need neither the ranking nor the order on screen. The ranking takes in hidden rows too;
 * the summing step finds the visible ones through the table and passes over the rest.
 */
#include "ledger/RunningBalance.h"

#include "data/table/Errors.h"
#include "ledger/MomentKeys_p.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace kestros {
namespace {

// The table's DATA and HORA, those it has.
MomentKeys momentKeys(const MemTable& ledger) {
    const TableData& data = ledger.data();
    const Field* date = ledger.findField("DATA");
    const Field* time = ledger.findField("HORA");
    // A null column stands for a field the table lacks.
    return MomentKeys(date ? &data.columns[date->column()] : nullptr, time ? &data.columns[time->column()] : nullptr);
}

} // namespace

std::vector<std::uint32_t> timeOrder(const MemTable& ledger) {
    if (!ledger.isActive())
        throw DataSetError("Tabela fechada");
    const TableData& data = ledger.data();
    const std::size_t n = data.rowCount;
    std::vector<std::int64_t> keys(n);
    const MomentKeys moment = momentKeys(ledger);
    // One integer key per row is worked out beforehand, so the comparisons below need not read the
    // date and time columns again.
    for (std::size_t row = 0; row < n; ++row)
        keys[row] = moment(row);
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), std::uint32_t{0});

    const Field* id = ledger.findField("CODDH");
    const ColumnData* ids = id && isTextual(data.columns[id->column()].type()) ? &data.columns[id->column()] : nullptr;
    // The row number is the last tie-break, so no two different rows compare equal: std::sort is
    // not stable, and duplicate identifiers would otherwise lose their loaded order.
    const auto idLess = [ids](std::uint32_t a, std::uint32_t b) {
        if (!ids)
            return a < b;
        // Identifiers are digits and letters: their bytes order as Firebird does.
        const std::string_view x = ids->isNull(a) ? std::string_view() : ids->textAt(a);
        // A NULL identifier reads as an empty text and so comes before every non-empty one.
        const std::string_view y = ids->isNull(b) ? std::string_view() : ids->textAt(b);
        return x != y ? x < y : a < b;
    };
    const auto less = [&](std::uint32_t a, std::uint32_t b) {
        return keys[a] != keys[b] ? keys[a] < keys[b] : idLess(a, b);
    };

    // Past this test equal keys are neighbours, which the run scan below depends on. Keys 5, 5, 7
    // give the runs [0,2) and [2,3), and only the first has its identifiers compared.
    if (!std::is_sorted(keys.begin(), keys.end())) {
        std::sort(order.begin(), order.end(), less);
        return order;
    }
    // Loaded by moment already: only each run of one moment needs its identifiers ordered.
    for (std::size_t from = 0; from < n;) {
        std::size_t to = from + 1;
        while (to < n && keys[to] == keys[from])
            ++to;
        if (to - from > 1 && !std::is_sorted(order.begin() + static_cast<std::ptrdiff_t>(from),
                                             order.begin() + static_cast<std::ptrdiff_t>(to), idLess))
            std::sort(order.begin() + static_cast<std::ptrdiff_t>(from),
                      order.begin() + static_cast<std::ptrdiff_t>(to), idLess);
        from = to;
    }
    return order;
}

RunningBalance RunningBalance::of(const MemTable& ledger, double opening) {
    const std::vector<std::uint32_t> order = timeOrder(ledger);
    const Field& valorField = ledger.fieldByName("VALOR");
    const ColumnData& valor = ledger.data().columns[valorField.column()];
    const std::int16_t scale = valorField.scale();
    const std::size_t n = ledger.data().rowCount;

    // Which data rows show: every one, unless a filter hides some.
    std::vector<std::uint8_t> shown;
    // With equal counts `shown` stays empty, which the summing loop takes as every row being
    // visible.
    const std::size_t visible = ledger.recordCount();
    if (visible != n) {
        shown.assign(n, 0);
        for (std::size_t pos = 0; pos < visible; ++pos)
            shown[ledger.dataRowAt(pos)] = 1;
    }

    RunningBalance b;
    b.opening_ = opening;
    b.after_.assign(n, std::numeric_limits<double>::quiet_NaN());
    double balance = opening;
    for (const std::uint32_t row : order) {
        if (!shown.empty() && shown[row] == 0)
            continue;
        // A NULL amount still gets a balance: opening 100 with 50, NULL and -30 gives 150, 150 and
        // 120, and closes at 120.
        if (!valor.isNull(row))
            balance += valor.numberAt(row, scale);
        b.after_[row] = balance;
    }
    b.closing_ = balance;
    return b;
}

std::optional<double> RunningBalance::afterDataRow(std::size_t dataRow) const {
    // The range test must come first, since it keeps the NaN test from reading past the vector.
    if (dataRow >= after_.size() || std::isnan(after_[dataRow]))
        return std::nullopt;
    return after_[dataRow];
}

} // namespace kestros
