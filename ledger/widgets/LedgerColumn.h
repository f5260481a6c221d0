#pragma once

#include "data/dataset/Field.h"

#include <QColor>
#include <QString>

#include <optional>
#include <string>

namespace kestros {

// One column of a ledger grid: which field it shows and how. Columns keep
// their place in the grid's list when hidden, so the field chooser can list
// and bring back every one of them.
struct LedgerColumn {
    std::string fieldName;
    int width = 0;                        // pixels; 0 for the width the field's display width gives
    bool visible = true;
    std::optional<QString> title;         // the field's display label when empty
    std::optional<Alignment> alignment;   // the field's alignment when empty
    QColor titleBackground;               // invalid: the style's own
    QColor titleForeground;               // invalid: the style's own
    bool titleBold = false;
};

} // namespace kestros
