/*
 * Fills a combo box with a table's fields and finds the field of an item again by the index stored
 * in the item's data, so two fields with the same label stay distinct.
 */
#include "ledger/widgets/FieldListFill.h"

#include <QComboBox>

namespace kestros {

void fillFieldList(QComboBox& combo, const MemTable& table) {
    combo.clear();
    for (std::size_t i = 0; i < table.fieldCount(); ++i)
        combo.addItem(QString::fromStdString(table.field(i).displayLabel()), QVariant::fromValue(static_cast<qulonglong>(i)));
}

const Field* fieldOfItem(const QComboBox& combo, const MemTable& table, int index) {
    if (index < 0 || index >= combo.count())
        return nullptr;
    bool ok = false;
    const qulonglong field = combo.itemData(index).toULongLong(&ok);
    // The table may have fewer fields now than when the list was filled.
    if (!ok || field >= table.fieldCount())
        return nullptr;
    return &table.field(static_cast<std::size_t>(field));
}

} // namespace kestros
