#pragma once

#include "data/dataset/Field.h"
#include "data/dataset/MemTable.h"
#include "data/table/TableData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kestros {

// One field's cells over the visible rows of a table: read by position in the
// table's current order with its filter and sort in force, typed and aware of
// NULLs, straight from the column storage. Reading never moves the cursor and
// tells the table's views nothing, so a report or a sum can go over a million
// rows while the grid stays where the user left it.
//
// A column of the table itself is valid while the table keeps its data: until
// it loads or closes. A new sort order or filter changes what a position reads
// (and the visible count), not whether the column may be read. Positions must
// be below the table's recordCount(); nothing is checked per cell.
//
// A column of kept rows (VisibleRows::kept) reads the rows and the order that
// the kept rows hold, from any thread, whatever the table does meanwhile; it
// is valid while they live.
class CellColumn {
public:
    CellColumn(const MemTable& table, const Field& field)
        : table_(&table), field_(&field), cells_(&table.data().columns[field.column()]),
          def_(&table.data().fields[field.column()]) {}
    // Column `column` of held rows, read through `order` (the data row of each
    // position; null for the stored order). Both must outlive the column.
    CellColumn(const TableData& data, std::size_t column, const std::uint32_t* order)
        : cells_(&data.columns[column]), def_(&data.fields[column]), order_(order) {}

    // The table's field; only a column of the table itself has one (the
    // fields of a table may have changed since rows were kept).
    const Field& field() const;
    DataType type() const { return cells_->type(); }

    bool isNull(std::size_t position) const { return cells_->isNull(row(position)); }

    // Numbers of every numeric kind (whole, floating, scaled, Boolean as 0 or
    // 1); a text is read as Value reads it (ConversionError when it is no
    // number). nullopt for NULL.
    std::optional<double> number(std::size_t position) const {
        const std::size_t r = row(position);
        if (cells_->isNull(r))
            return std::nullopt;
        return cells_->numberAt(r, scale());
    }
    // The same with NULL read as zero, as every sum of the ledger counts it.
    double numberOrZero(std::size_t position) const {
        const std::size_t r = row(position);
        return cells_->isNull(r) ? 0.0 : cells_->numberAt(r, scale());
    }
    // Whole numbers; other kinds converted as Value::asInt64 does.
    std::optional<std::int64_t> integer(std::size_t position) const {
        const std::size_t r = row(position);
        if (cells_->isNull(r))
            return std::nullopt;
        return cells_->integerAt(r, scale());
    }
    // Dates, times and both; other kinds converted as Value::asDateTime does.
    std::optional<DateTime> dateTime(std::size_t position) const {
        const std::size_t r = row(position);
        if (cells_->isNull(r))
            return std::nullopt;
        return cells_->dateTimeAt(r);
    }
    std::optional<bool> boolean(std::size_t position) const {
        const std::size_t r = row(position);
        if (cells_->isNull(r))
            return std::nullopt;
        return cells_->valueAt(r, scale()).asBoolean();
    }
    // The stored bytes of a text column (UTF-8), viewed in place; nullopt for
    // NULL. Throws DataSetError for a column that is not textual.
    std::optional<std::string_view> text(std::size_t position) const;
    // The same, NULL read as an empty text: for scans that test the bytes
    // first and care about NULL only on a match.
    std::string_view textOrEmpty(std::size_t position) const { return cells_->textAt(row(position)); }
    // Any kind, as a Value; NULL gives an empty Value.
    Value value(std::size_t position) const { return cells_->valueAt(row(position), scale()); }

    // Asks the processor for what a later read will need, so that a scan in
    // a sort order, whose rows lie anywhere in memory, overlaps its reads:
    // first the row's place in the column, a few rows later its bytes.
    void prefetchRow(std::size_t position) const {
        if (cells_->isVariable())
            prefetch(cells_->offsets().whereIs(row(position)));
        else
            prefetch(cells_->fixedBytes().data() + row(position) * cells_->width());
    }
    void prefetchText(std::size_t position) const {
        if (cells_->isVariable())
            prefetch(cells_->chars().data() + cells_->offsets()[row(position)]);
    }

    // The row of the data a position reads.
    std::size_t row(std::size_t position) const {
        return order_ ? order_[position] : (table_ ? table_->dataRowAt(position) : position);
    }

private:
    static void prefetch([[maybe_unused]] const void* p) {
#if defined(__GNUC__) || defined(__clang__)
        __builtin_prefetch(p);
#endif
    }

    std::int16_t scale() const { return def_->scale; }

    const MemTable* table_ = nullptr; // a column of the table itself
    const Field* field_ = nullptr;    // the same
    const ColumnData* cells_;
    const FieldDef* def_;
    const std::uint32_t* order_ = nullptr; // a column of kept rows, unless in stored order
};

// The visible rows of an open table, for reading cells by field name. It
// holds a reference to the table, which must outlive it; make one per pass.
//
//     const VisibleRows rows(ledger);
//     const CellColumn valor = rows.column("VALOR");
//     for (std::size_t i = 0; i < rows.size(); ++i)
//         total += valor.numberOrZero(i);
//
// Kept rows (kept()) hold the table's data and its visible order instead, as
// they were when kept, and need the table no more.
class VisibleRows {
public:
    // Throws DataSetError when the table is closed.
    explicit VisibleRows(const MemTable& table);

    // The visible rows as they are now, kept: they hold the table's rows and
    // its order (sharing both, copying neither), so no later sort, filter,
    // load or close changes what a position reads, and they may be read from
    // any thread, by several at once. Made on the table's own thread; a closed
    // table gives no rows and no columns.
    static VisibleRows kept(const MemTable& table);

    // Visible rows: the table's recordCount(), or the count when kept.
    std::size_t size() const { return data_ ? keptSize_ : table_->recordCount(); }
    bool empty() const { return size() == 0; }

    // Throws DataSetError "Campo 'X' não encontrado" for a name the table (or,
    // when kept, the rows held) lacks; names compare without regard to case.
    CellColumn column(std::string_view fieldName) const;
    // Kept rows find the field's column by its name. Their columns read
    // through this object, which must outlive them.
    CellColumn column(const Field& field) const;
    std::optional<CellColumn> findColumn(std::string_view fieldName) const;

    // Bytes of the kept order (shared with the table while it keeps that order).
    std::size_t memoryBytes() const { return order_ ? order_->capacity() * sizeof(std::uint32_t) : 0; }

private:
    VisibleRows() = default;
    std::optional<std::size_t> keptColumn(std::string_view fieldName) const;
    CellColumn keptCellColumn(std::size_t column) const {
        return CellColumn(*data_, column, order_ ? order_->data() : nullptr);
    }

    const MemTable* table_ = nullptr;        // the table read, unless kept
    std::shared_ptr<const TableData> data_;  // the rows, when kept
    std::size_t keptSize_ = 0;
    // The data row of each position, when kept and not in stored order.
    std::shared_ptr<const std::vector<std::uint32_t>> order_;
};

} // namespace kestros
