/*
 * Serves the page captions of the outline from a bare count, with no data stored per row.
 */
#include "reports/widgets/PageListModel.h"

namespace kestros::reports {

QVariant PageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count_)
        return {};
    if (role == Qt::DisplayRole)
        return QStringLiteral("Página %1").arg(index.row() + 1);
    return {};
}

void PageListModel::setPageCount(int count) {
    if (count == count_)
        return;
    // Growing from 3 to 5 inserts rows 3 and 4, so views keep their selection; shrinking resets
    // them.
    if (count > count_) {
        beginInsertRows({}, count_, count - 1);
        count_ = count;
        endInsertRows();
    } else {
        beginResetModel();
        count_ = count;
        endResetModel();
    }
}

} // namespace kestros::reports
