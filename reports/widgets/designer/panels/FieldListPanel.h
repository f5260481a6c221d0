#pragma once

#include <QTreeWidget>

namespace kestros::reports {

class DataSources;

// The fields of each data alias the report can print, to be dragged onto a
// band (a text object bound to the field) or into a text.
class FieldListPanel : public QTreeWidget {
    Q_OBJECT
public:
    explicit FieldListPanel(const DataSources& sources, QWidget* parent = nullptr);

    QTreeWidgetItem* fieldItem(const QString& alias, const QString& field) const;

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
};

} // namespace kestros::reports
