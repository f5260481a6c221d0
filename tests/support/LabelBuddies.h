#pragma once

#include <QFormLayout>
#include <QLabel>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

namespace kestros::test {

// The labels under `root` that name a field but are tied to none, so that a
// screen reader announces the field without its name and the label's
// shortcut goes nowhere: a form row's label, or any label ending in ':'.
inline std::vector<std::string> labelsWithoutBuddy(const QWidget& root) {
    std::set<const QLabel*> fieldLabels;
    for (const QFormLayout* form : root.findChildren<QFormLayout*>())
        for (int row = 0; row < form->rowCount(); ++row)
            if (const QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole))
                if (const auto* label = qobject_cast<const QLabel*>(item->widget()))
                    fieldLabels.insert(label);
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->text().trimmed().endsWith(QLatin1Char(':')))
            fieldLabels.insert(label);
    std::vector<std::string> lonely;
    for (const QLabel* label : fieldLabels)
        if (!label->text().trimmed().isEmpty() && label->buddy() == nullptr)
            lonely.push_back(label->text().trimmed().toStdString());
    return lonely;
}

} // namespace kestros::test
