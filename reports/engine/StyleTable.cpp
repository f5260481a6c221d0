/*
 * Resolves each text's font and fill and finds their id by a linear search over the styles seen so
 * far; an id is an index into the vector that take() moves out.
 */
#include "reports/engine/StyleTable.h"

#include "reports/model/ReportErrors.h"

namespace kestros::reports {

StyleId StyleTable::idOf(const TextObject& object) {
    const TextStyle* style = object.style.empty() ? nullptr : findStyle(report_, object.style);
    PreparedStyle wanted;
    wanted.font = object.font ? *object.font : style ? style->font : report_.defaultFont;
    wanted.fill = object.fill ? object.fill : style ? style->fill : std::nullopt;
    for (std::size_t i = 0; i < styles_.size(); ++i)
        if (styles_[i] == wanted)
            return static_cast<StyleId>(i);
    // Checked before the push: the 65535th style still gets id 0xfffe, and the next new one
    // throws.
    if (styles_.size() > 0xfffe)
        throw ReportError("O relatório usa fontes demais.");
    styles_.push_back(std::move(wanted));
    return static_cast<StyleId>(styles_.size() - 1);
}

Frame StyleTable::frameOf(const TextObject& object) const {
    if (object.frame)
        return *object.frame;
    const TextStyle* style = object.style.empty() ? nullptr : findStyle(report_, object.style);
    return style ? style->frame : Frame{};
}

} // namespace kestros::reports
