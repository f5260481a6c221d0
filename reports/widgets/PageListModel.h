#pragma once

#include <QAbstractListModel>

namespace kestros::reports {

// The outline of a preview: one row per page there is ("Página 1" …), rows
// added as preparation goes on.
class PageListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }
    QVariant data(const QModelIndex& index, int role) const override;
    void setPageCount(int count);

private:
    int count_ = 0;
};

} // namespace kestros::reports
