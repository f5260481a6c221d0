#pragma once

#include "data/table/DataType.h"
#include "data/table/DateTime.h"
#include "data/table/Value.h"

#include <cstdint>
#include <string>

namespace kestros {

class MemTable;

enum class Alignment : std::uint8_t { Left, Right, Center };

// One field of an in-memory table: what the column is and how windows present
// it. Reads go to the table's current row. Fields belong to their table; a
// field reference stays valid while the table keeps its field list (until the
// next load of a table without persistent fields, or until the table goes).
class Field {
public:
    Field(MemTable& table, std::string name, DataType type, std::int32_t size);

    const std::string& fieldName() const { return name_; }
    DataType dataType() const { return type_; }
    std::int32_t size() const { return size_; }
    std::int16_t scale() const { return scale_; }
    std::size_t index() const { return index_; } // position in the table's field list

    // Presentation; displayLabel falls back to the field name.
    const std::string& displayLabel() const { return displayLabel_.empty() ? name_ : displayLabel_; }
    void setDisplayLabel(std::string label) { displayLabel_ = std::move(label); }
    const std::string& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(std::string format) { displayFormat_ = std::move(format); }
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment a) { alignment_ = a; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // Where the column comes from, as "RELATION"."COLUMN"; empty for expressions.
    const std::string& origin() const { return origin_; }
    void setOrigin(std::string origin) { origin_ = std::move(origin); }

    // Values of the current row. A NULL reads as empty text, 0 or 0.0; reading a
    // closed table throws DataSetError.
    bool isNull() const;
    Value value() const;
    std::string asString() const;
    std::int32_t asInteger() const;
    std::int64_t asLargeInt() const;
    double asFloat() const;
    DateTime asDateTime() const;
    bool asBoolean() const;

    // The column in the table's data this field reads; set by the table on load.
    std::size_t column() const { return column_; }

private:
    friend class MemTable;

    MemTable& table_;
    std::string name_;
    DataType type_;
    std::int32_t size_;
    std::int16_t scale_ = 0;
    std::size_t index_ = 0;
    std::size_t column_ = 0;
    std::string displayLabel_;
    std::string displayFormat_;
    std::string origin_;
    Alignment alignment_ = Alignment::Left;
    bool visible_ = true;
};

Alignment defaultAlignment(DataType type);

} // namespace kestros
