#include "ledger/MergedLedger.h"

#include "data/dataset/ParallelWork.h"
#include "ledger/LedgerQuery.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace kestros {
namespace {

std::optional<std::size_t> columnNamed(const TableData& t, const std::string& name) {
    for (std::size_t c = 0; c < t.fields.size(); ++c)
        if (t.fields[c].name == name)
            return c;
    return std::nullopt;
}

// A row's place in time as one number: the day in the high half, the time of
// day plus one in the low half, NULL below every value in both (Firebird's
// ascending order puts NULLs first).
class MomentKeys {
public:
    explicit MomentKeys(const TableData& t) {
        if (const auto c = columnNamed(t, "DATA"))
            data_ = &t.columns[*c];
        if (const auto c = columnNamed(t, "HORA"))
            hora_ = &t.columns[*c];
    }
    std::int64_t at(std::size_t row) const {
        const std::int64_t day = data_ && !data_->isNull(row) ? data_->dateTimeAt(row).days
                                                               : std::numeric_limits<std::int32_t>::min();
        const std::int64_t time = hora_ && !hora_->isNull(row) ? std::int64_t{hora_->dateTimeAt(row).ticks} + 1 : 0;
        return day * (std::int64_t{1} << 32) + time;
    }

private:
    const ColumnData* data_ = nullptr;
    const ColumnData* hora_ = nullptr;
};

struct Source {
    std::uint32_t part;
    std::uint32_t row;
};

// The parts' rows in merged order: at each step the earliest head, the first
// part on a tie. There are a few parts, so a look at each head beats a heap.
std::vector<Source> mergedOrder(const std::vector<CentreRows>& parts) {
    std::vector<MomentKeys> keys;
    std::vector<std::size_t> next(parts.size(), 0), sizes(parts.size(), 0);
    std::size_t total = 0;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        static const TableData none;
        keys.emplace_back(parts[p].rows ? *parts[p].rows : none);
        sizes[p] = parts[p].rows ? parts[p].rows->rowCount : 0;
        total += sizes[p];
    }
    std::vector<Source> order;
    order.reserve(total);
    std::vector<std::int64_t> head(parts.size());
    for (std::size_t p = 0; p < parts.size(); ++p)
        if (sizes[p] > 0)
            head[p] = keys[p].at(0);
    while (order.size() < total) {
        std::size_t best = parts.size();
        for (std::size_t p = 0; p < parts.size(); ++p)
            if (next[p] < sizes[p] && (best == parts.size() || head[p] < head[best]))
                best = p;
        order.push_back({static_cast<std::uint32_t>(best), static_cast<std::uint32_t>(next[best])});
        if (++next[best] < sizes[best])
            head[best] = keys[best].at(next[best]);
    }
    return order;
}

// Column `name` of every part, in merged order, into `out` (of the type the
// merged table gives it).
void gather(const std::vector<CentreRows>& parts, const std::vector<Source>& order, const FieldDef& def,
            ColumnData& out) {
    std::vector<const ColumnData*> from(parts.size(), nullptr);
    std::vector<std::int16_t> scale(parts.size(), 0);
    std::size_t chars = 0;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (!parts[p].rows)
            continue;
        if (const auto c = columnNamed(*parts[p].rows, def.name)) {
            from[p] = &parts[p].rows->columns[*c];
            scale[p] = parts[p].rows->fields[*c].scale;
            chars += from[p]->isVariable() ? from[p]->chars().size() : 0;
        }
    }
    out.reserve(order.size(), chars);
    for (const Source& s : order) {
        const ColumnData* cells = from[s.part];
        if (!cells || cells->isNull(s.row))
            out.appendNull();
        else if (cells->type() != out.type() || scale[s.part] != def.scale)
            out.appendValue(cells->valueAt(s.row, scale[s.part]), def.scale);
        else if (cells->isVariable()) {
            const std::string_view text = cells->textAt(s.row);
            out.appendText(text.data(), text.size());
        } else
            out.appendFixed(cells->fixedBytes().data() + s.row * cells->width());
    }
}

} // namespace

TableData mergeCentreLedgers(const std::vector<CentreRows>& parts) {
    const std::vector<Source> order = mergedOrder(parts);
    std::size_t longestName = 1;
    for (const CentreRows& p : parts)
        longestName = std::max(longestName, p.centre.size());

    TableData merged;
    merged.addField({kCentreField, DataType::String, static_cast<std::int32_t>(longestName), 0, {}});
    for (FieldDef def : emptyLedgerTable().fields)
        merged.addField(std::move(def));
    // Each column is filled on its own, so the columns go on several threads.
    forEachInParallel(merged.columns.size(), workThreads(merged.columns.size() * order.size(), 250000),
                      [&](std::size_t c) {
                          if (c > 0) {
                              gather(parts, order, merged.fields[c], merged.columns[c]);
                              return;
                          }
                          ColumnData& centre = merged.columns[0];
                          std::size_t chars = 0;
                          for (const Source& s : order)
                              chars += parts[s.part].centre.size();
                          centre.reserve(order.size(), chars);
                          for (const Source& s : order) {
                              const std::string& name = parts[s.part].centre;
                              centre.appendText(name.data(), name.size());
                          }
                      });
    merged.rowCount = order.size();
    return merged;
}

} // namespace kestros
