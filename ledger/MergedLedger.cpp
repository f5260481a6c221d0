/*
 * Merges the ledgers of several centres into one table ordered by date and time. The order is
 * worked out first, as a list of part and row numbers, from keys folded out of DATA and HORA. Each
 * output column is then filled by walking that list. While the columns fill, the list and the
 * parts are only read and each column has one writer, which is what lets them run on several
 * threads.
 */
#include "ledger/MergedLedger.h"

#include "data/dataset/ParallelWork.h"
#include "ledger/LedgerQuery.h"
#include "ledger/MomentKeys_p.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace kestros {
namespace {

// Names must match exactly, letter case included; the first match wins.
std::optional<std::size_t> columnNamed(const TableData& t, const std::string& name) {
    for (std::size_t c = 0; c < t.fields.size(); ++c)
        if (t.fields[c].name == name)
            return c;
    return std::nullopt;
}

// The part's DATA and HORA, those it has.
MomentKeys momentKeys(const TableData& t) {
    const auto date = columnNamed(t, "DATA");
    const auto time = columnNamed(t, "HORA");
    return MomentKeys(date ? &t.columns[*date] : nullptr, time ? &t.columns[*time] : nullptr);
}

// One row of the result, by where it comes from. Both numbers are 32 bits wide to keep the list
// small, so a part's row numbers must fit in that.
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
        // A null part gets the keys of an empty table, so that index p means the same part in
        // keys, sizes, next and head.
        static const TableData none;
        keys.push_back(momentKeys(parts[p].rows ? *parts[p].rows : none));
        sizes[p] = parts[p].rows ? parts[p].rows->rowCount : 0;
        total += sizes[p];
    }
    std::vector<Source> order;
    order.reserve(total);
    std::vector<std::int64_t> head(parts.size());
    for (std::size_t p = 0; p < parts.size(); ++p)
        if (sizes[p] > 0)
            head[p] = keys[p](0);
    while (order.size() < total) {
        std::size_t best = parts.size();
        // The strict comparison keeps the first part on a tie. With heads 5, 3, 3 part 1 is taken,
        // and again while its next key is 3; part 2 follows once that key is larger.
        for (std::size_t p = 0; p < parts.size(); ++p)
            if (next[p] < sizes[p] && (best == parts.size() || head[p] < head[best]))
                best = p;
        order.push_back({static_cast<std::uint32_t>(best), static_cast<std::uint32_t>(next[best])});
        // A part that has run out keeps its last key in head, but next having reached sizes bars
        // it from being chosen again.
        if (++next[best] < sizes[best])
            head[best] = keys[best](next[best]);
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
            // Stays null for a part without this column, and the loop below then writes NULL for
            // each of its rows.
            from[p] = &parts[p].rows->columns[*c];
            scale[p] = parts[p].rows->fields[*c].scale;
            chars += from[p]->isVariable() ? from[p]->chars().size() : 0;
        }
    }
    out.reserve(order.size(), chars);
    for (const Source& s : order) {
        const ColumnData* cells = from[s.part];
        // NULL is settled before a cell is read. A cell whose type or scale differs goes through a
        // Value: even with equal types, scale 2 going into scale 0 must not be copied as raw
        // bytes. Matching cells are copied directly, text by its length and the rest by the
        // column's fixed width.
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
    // Starts at 1, so the CD field never has size 0, even with no parts or blank names. Names of 4
    // and 9 bytes give 9.
    std::size_t longestName = 1;
    for (const CentreRows& p : parts)
        longestName = std::max(longestName, p.centre.size());

    TableData merged;
    merged.addField({kCentreField, DataType::String, static_cast<std::int32_t>(longestName), 0, {}});
    // All fields are added before the threads start, so the list of columns does not grow while
    // they write into it.
    for (FieldDef def : emptyLedgerTable().fields)
        merged.addField(std::move(def));
    // Each column is filled on its own, so the columns go on several threads.
    forEachInParallel(merged.columns.size(), workThreads(merged.columns.size() * order.size(), 250000),
                      [&](std::size_t c) {
                          // Column 0 is CD, whose text comes from each part's centre name and not
                          // from a column of its rows.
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
    // Set by hand, because the cells were appended to the columns directly and not as rows of the
    // table.
    merged.rowCount = order.size();
    return merged;
}

} // namespace kestros
