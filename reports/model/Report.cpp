/*
 * Looks up parts of a layout by kind or name with linear scans that return the first match or
 * null. The pointers point into the report's own vectors, so adding or removing bands, styles or
 * objects can leave them dangling.
 */
#include "reports/model/Report.h"

#include "reports/model/ReportErrors.h"

namespace kestros::reports {

const Band* findBand(const Report& report, BandKind kind) {
    for (const Band& b : report.bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

Band* findBand(Report& report, BandKind kind) {
    // Casting const away is sound because the report came in non-const.
    return const_cast<Band*>(findBand(static_cast<const Report&>(report), kind));
}

const TextStyle* findStyle(const Report& report, std::string_view name) {
    for (const TextStyle& s : report.styles)
        if (s.name == name)
            return &s;
    return nullptr;
}

const ReportObject* findObject(const Report& report, std::string_view name) {
    for (const Band& b : report.bands)
        for (const ReportObject& o : b.objects)
            if (objectName(o) == name)
                return &o;
    return nullptr;
}

TextObject* findTextObject(Report& report, std::string_view name) {
    const ReportObject* o = findObject(report, name);
    // A line object of that name also gives null.
    return o ? const_cast<TextObject*>(std::get_if<TextObject>(o)) : nullptr;
}

void setObjectText(Report& report, std::string_view objectName, std::string text) {
    TextObject* o = findTextObject(report, objectName);
    if (!o)
        throw ReportError("O relatório não tem o objeto de texto " + std::string(objectName) + ".");
    o->text = std::move(text);
}

double bandWidth(const Report& report, const Band& band) {
    // An unset width with left at 20 gives the printable width less 20; a set width ignores left.
    return band.width ? *band.width : report.page.printableWidth() - band.left;
}

} // namespace kestros::reports
