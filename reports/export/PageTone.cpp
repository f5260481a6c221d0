/*
 * Finds the strongest tone among the colours a page draws with; an empty page stays black and
 * white.
 */
#include "reports/export/PageTone.h"

#include "reports/pages/PageItems.h"
#include "reports/pages/PreparedReport.h"

#include <algorithm>

namespace kestros::reports {
namespace {

PageTone toneOf(const Rgb& c) {
    if (c.red != c.green || c.green != c.blue)
        return PageTone::Colour;
    return c.red == 0 || c.red == 255 ? PageTone::BlackAndWhite : PageTone::Grey;
}

} // namespace

PageTone toneOf(const PreparedReport& report, const PageItems& page) {
    PageTone tone = PageTone::BlackAndWhite;
    // std::max relies on PageTone's order, from black and white up to colour, so a page's tone can
    // only rise.
    const auto meet = [&tone](const Rgb& c) { tone = std::max(tone, toneOf(c)); };
    for (const PlacedText& t : page.texts) {
        if (t.fill)
            meet(*t.fill);
        // Without lines no letters are drawn, so the font's colour does not count, though the fill
        // does.
        if (!t.lines.empty())
            meet(report.styles()[t.style].font.colour);
    }
    for (const PlacedLine& l : page.lines)
        meet(l.colour);
    return tone;
}

} // namespace kestros::reports
