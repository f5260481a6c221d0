/*
 * Builds a two-level tree of data aliases and their fields, and turns a dragged field into mime
 * data. Each field item carries its alias and name under two item roles, which both fieldItem()
 * and mimeData() read, so neither depends on the text shown or on the parent item. The tree is
 * filled once, in the constructor, and does not follow later changes to the sources.
 */
#include "reports/widgets/designer/panels/FieldListPanel.h"

#include "reports/data/DataSources.h"
#include "reports/widgets/designer/FieldMime.h"

#include <QMimeData>

namespace kestros::reports {
namespace {

constexpr int kAliasRole = Qt::UserRole;
constexpr int kFieldRole = Qt::UserRole + 1;

QString kindName(CellKind kind) {
    switch (kind) {
    case CellKind::Boolean:
        return QStringLiteral("lógico");
    case CellKind::Integer:
        return QStringLiteral("inteiro");
    case CellKind::Number:
        return QStringLiteral("número");
    case CellKind::Date:
        return QStringLiteral("data");
    case CellKind::Time:
        return QStringLiteral("hora");
    case CellKind::DateTime:
        return QStringLiteral("data e hora");
    // Null shares the text name with Text. The switch has no default, so a compiler that checks
    // enum switches can point out a kind added later.
    case CellKind::Null:
    case CellKind::Text:
        break;
    }
    return QStringLiteral("texto");
}

} // namespace

FieldListPanel::FieldListPanel(const DataSources& sources, QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("fieldList"));
    setHeaderLabels({QStringLiteral("Campos")});
    setDragEnabled(true);
    setDragDropMode(DragOnly);
    setSelectionMode(SingleSelection);
    for (const std::string& alias : sources.aliases()) {
        const ReportDataSource* source = sources.find(alias);
        auto* top = new QTreeWidgetItem(this, {QString::fromStdString(alias)});
        // An alias is a heading: without the selectable and drag flags it can be neither picked
        // nor dragged.
        top->setFlags(Qt::ItemIsEnabled);
        for (std::size_t i = 0; i < source->fieldCount(); ++i) {
            const SourceField& f = source->field(i);
            auto* item = new QTreeWidgetItem(top, {QString::fromStdString(f.name)});
            item->setData(0, kAliasRole, QString::fromStdString(alias));
            item->setData(0, kFieldRole, QString::fromStdString(f.name));
            item->setToolTip(0, kindName(f.kind));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
    }
    expandAll();
}

// Compares both roles, as two aliases may have fields of the same name. The match is
// case-sensitive, and the result is null when there is none.
QTreeWidgetItem* FieldListPanel::fieldItem(const QString& alias, const QString& field) const {
    for (int i = 0; i < topLevelItemCount(); ++i)
        for (int j = 0; j < topLevelItem(i)->childCount(); ++j) {
            QTreeWidgetItem* item = topLevelItem(i)->child(j);
            if (item->data(0, kAliasRole).toString() == alias && item->data(0, kFieldRole).toString() == field)
                return item;
        }
    return nullptr;
}

QStringList FieldListPanel::mimeTypes() const {
    return {QString::fromLatin1(kFieldMimeType), QStringLiteral("text/plain")};
}

// Returning null keeps the view from starting a drag. An alias item has no field role, so it is
// turned away here even if its flags should change.
QMimeData* FieldListPanel::mimeData(const QList<QTreeWidgetItem*>& items) const {
    if (items.size() != 1 || items.front()->data(0, kFieldRole).isNull())
        return nullptr;
    const QTreeWidgetItem* item = items.front();
    return fieldMimeData({item->data(0, kAliasRole).toString().toStdString(),
                          item->data(0, kFieldRole).toString().toStdString()})
        .release(); // the drag takes it
}

} // namespace kestros::reports
