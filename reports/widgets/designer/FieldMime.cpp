/*
 * Packs a dragged field into mime data and unpacks it at the drop: alias, line break and field
 * under a format of its own, with the expression as plain text beside it.
 */
#include "reports/widgets/designer/FieldMime.h"

#include "reports/widgets/designer/NewObjects.h"

#include <QMimeData>

namespace kestros::reports {

std::unique_ptr<QMimeData> fieldMimeData(const DraggedField& field) {
    auto data = std::make_unique<QMimeData>();
    // Alias and field never hold a line break: they are names of the data.
    const std::string payload = field.alias + '\n' + field.field;
    data->setData(QString::fromLatin1(kFieldMimeType), QByteArray::fromStdString(payload));
    data->setText(QString::fromStdString(fieldExpression(field.alias, field.field)));
    return data;
}

std::optional<DraggedField> draggedField(const QMimeData* data) {
    if (!data || !data->hasFormat(QString::fromLatin1(kFieldMimeType)))
        return std::nullopt;
    const std::string payload = data->data(QString::fromLatin1(kFieldMimeType)).toStdString();
    const std::size_t cut = payload.find('\n');
    // Both parts must be non-empty: for "a\n" the cut is 1 and the size 2, so cut + 1 reaches the
    // end and nothing is returned.
    if (cut == std::string::npos || cut == 0 || cut + 1 >= payload.size())
        return std::nullopt;
    return DraggedField{payload.substr(0, cut), payload.substr(cut + 1)};
}

} // namespace kestros::reports
