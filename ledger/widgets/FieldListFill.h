#pragma once

#include "data/dataset/Field.h"
#include "data/dataset/MemTable.h"

class QComboBox;

namespace kestros {

// Empties the drop-down list and adds one item per field of the table, in
// field order, showing the field's display label and carrying the field's
// index (item data, Qt::UserRole). Nothing is selected here.
void fillFieldList(QComboBox& combo, const MemTable& table);

// The field an item of such a list carries; nullptr for no item (index -1),
// an index out of range, or a field the table no longer has.
const Field* fieldOfItem(const QComboBox& combo, const MemTable& table, int index);

} // namespace kestros
