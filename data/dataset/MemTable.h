#pragma once

#include "data/filter/FilterExpression.h"
#include "data/dataset/Field.h"
#include "data/table/TableData.h"
#include "data/dataset/TableObserver.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestros {

struct IndexOptions {
    bool descending = false;
    bool caseInsensitive = false;
};

struct IndexDef {
    std::string name;
    std::string fields; // field names separated by ";"
    IndexOptions options;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // a text matches when it begins with the key
};

// The in-memory table: all rows of a result held column-wise, with a cursor, run
// time sort orders and a filter. It is read-only: rows arrive whole, by
// loadData (from the Firebird fetcher or a result packet) and leave by close.
//
// Fields are either taken from each loaded result, or fixed beforehand with
// addPersistentField; fixed fields bind by name to a loaded result's columns
// (which must have them) and keep their presentation across loads.
//
// Ownership of the rows: the table's data is an immutable value shared by
// whoever holds it (sharedData()). A load replaces the value whole and a close
// lets it go; neither touches the rows of the value it replaces, so a holder
// keeps reading them, whole and unchanged, for as long as it holds it. The
// visible order is a value of the same kind (sharedOrder()), replaced by each
// sort or filter. A reader off the window's thread (a report's data source,
// prepared pages, an export) holds both, through VisibleRows::kept, and never
// the table itself: nothing then is copied and nothing is shared that moves.
//
// The table itself, its cursor and its fields are single-threaded: every call
// comes from the UI thread.
class MemTable {
public:
    MemTable();
    virtual ~MemTable();
    MemTable(const MemTable&) = delete;
    MemTable& operator=(const MemTable&) = delete;

    // Open state and data.
    bool isActive() const { return active_; }
    // Opens the table on its first row with the given rows, which replace the
    // current ones whole.
    void loadData(TableData data);
    void loadData(std::shared_ptr<const TableData> data);
    void close();
    // The current rows; a reference that a load or close ends. Empty when closed.
    const TableData& data() const { return *data_; }
    // The current rows as a value to hold: it stays whole after a load or close.
    const std::shared_ptr<const TableData>& sharedData() const { return data_; }

    // Cursor. Positions count visible rows in the current order and filter.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;
    std::size_t recordCount() const;
    int recNo() const;        // 1-based; 0 when the table has no visible rows
    void setRecNo(int recNo); // clamped to the visible rows
    // Visible position -> row of data(); the position must be below recordCount().
    std::size_t dataRowAt(std::size_t position) const { return order_ ? order_[position] : position; }
    // The data row of each visible position as a value to hold, or null when
    // every row is visible in stored order. A sort or filter replaces it whole.
    const std::shared_ptr<const std::vector<std::uint32_t>>& sharedOrder() const { return view_; }
    std::optional<std::size_t> currentDataRow() const;  // nullopt on an empty table

    // Fields.
    std::size_t fieldCount() const { return fields_.size(); }
    Field& field(std::size_t index) const;
    Field& fieldByName(std::string_view name) const; // throws "Campo 'X' não encontrado"
    Field* findField(std::string_view name) const;
    Field& addPersistentField(std::string name, DataType type, std::int32_t size = 0);
    bool hasPersistentFields() const { return persistentFields_; }
    // Forgets every field of the closed table, fixed or not, so that fields
    // can be fixed anew (or taken from the next load). References to the
    // fields end here.
    void clearFields();

    // Locates the first visible row, in the current order, whose field matches.
    bool locate(std::string_view fieldName, const Value& key, LocateOptions options = {});

    // Filter expression, applied when filtered is on.
    void setFilter(std::string expression);
    const std::string& filter() const { return filterText_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    void setFilterOptions(FilterOptions options);

    // Sort orders.
    void addIndex(std::string name, std::string fields, IndexOptions options = {});
    void deleteIndex(std::string_view name);
    void clearIndexDefs();
    const std::vector<IndexDef>& indexDefs() const { return indexDefs_; }
    void setIndexName(std::string name); // "" for the stored order
    const std::string& indexName() const { return indexName_; }
    void setIndexFieldNames(std::string fields); // "" for the stored order
    const std::string& indexFieldNames() const { return indexFieldNames_; }

    // Attached views.
    void addObserver(TableObserver* observer);
    void removeObserver(TableObserver* observer);
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

    std::size_t memoryBytes() const;

protected:
    void checkActive() const;

private:
    struct SortKey {
        std::size_t column;
        bool descending;
        bool caseInsensitive;
    };
    std::vector<SortKey> sortKeysFor(std::string_view fields, const IndexOptions& options) const;
    void rebuildView();
    void bindFields(const TableData& data, std::vector<std::unique_ptr<Field>>& out) const;
    void notifyDataChanged();
    void notifyCurrentChanged();
    bool rowMatches(std::size_t row, const Field& field, const Value& key, const LocateOptions& options) const;

    std::shared_ptr<const TableData> data_; // never null
    bool active_ = false;
    std::vector<std::unique_ptr<Field>> fields_;
    bool persistentFields_ = false;

    // Visible rows in order; null means every row in stored order. order_ is
    // its first element, kept beside it for the reads of every cell.
    std::shared_ptr<const std::vector<std::uint32_t>> view_;
    const std::uint32_t* order_ = nullptr;
    std::size_t pos_ = 0;
    bool eof_ = true;
    bool bof_ = true;

    std::string filterText_;
    bool filtered_ = false;
    FilterOptions filterOptions_;
    std::optional<FilterExpression> filterExpr_;

    std::vector<IndexDef> indexDefs_;
    std::string indexName_;
    std::string indexFieldNames_;

    std::vector<TableObserver*> observers_; // not owned; observers remove themselves
    int disableCount_ = 0;
    bool changedWhileDisabled_ = false;
};

} // namespace kestros
