/*
 * Turns chosen objects into a small report written as model bytes, and turns such bytes back into
 * objects ready for a target report. Copying takes along the styles the objects use, because
 * pasting needs their definitions when the target lacks them. Neither direction changes the report
 * it is given; the caller inserts what pastedObjects returns.
 */
#include "reports/widgets/designer/ObjectClipboard.h"

#include "reports/modelfile/ReportModelFile.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace kestros::reports {
namespace {

// A style the target does not have becomes the object's own font, frame and
// fill, which is what the style gave it.
void resolveStyle(TextObject& text, const Report& source, const Report& target) {
    // A style of the same name in the target wins, even if it looks different there.
    if (text.style.empty() || findStyle(target, text.style))
        return;
    if (const TextStyle* style = findStyle(source, text.style)) {
        // What the object sets itself overrides the style, so only unset parts are filled in.
        if (!text.font)
            text.font = style->font;
        if (!text.frame)
            text.frame = style->frame;
        if (!text.fill)
            text.fill = style->fill;
    }
    // The name goes even when the source lacks the style too, so no object refers to a style the
    // target does not have.
    text.style.clear();
}

// Memo12 gives Memo; a name of digits only, such as 123, would leave nothing and falls back to
// Memo.
std::string stemOf(const std::string& name) {
    std::string stem = name;
    while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back())))
        stem.pop_back();
    return stem.empty() ? std::string("Memo") : stem;
}

// Bands and objects share one set of names, so a pasted object cannot take a band's name either.
class NameKeeper {
public:
    explicit NameKeeper(const Report& report) {
        for (const Band& b : report.bands) {
            taken_.insert(b.name);
            for (const ReportObject& o : b.objects)
                taken_.insert(objectName(o));
        }
    }
    // The name itself when free, else the stem's first free number.
    std::string claim(const std::string& name, bool& renamed) {
        renamed = taken_.count(name) > 0;
        std::string chosen = name;
        // With Memo1 and Memo3 taken, claiming Memo3 tries Memo1 and settles on Memo2.
        for (int n = 1; taken_.count(chosen); ++n)
            chosen = stemOf(name) + std::to_string(n);
        // Recording the choice keeps objects of the same paste from clashing with each other.
        taken_.insert(chosen);
        return chosen;
    }

private:
    std::set<std::string> taken_;
};

} // namespace

QByteArray copiedObjects(const Report& report, const std::vector<std::string>& names) {
    Report copy;
    copy.page = report.page;
    copy.defaultFont = report.defaultFont;
    std::set<std::string> styles;
    for (const Band& b : report.bands) {
        Band band;
        band.kind = b.kind;
        band.name = b.name;
        band.height = b.height;
        band.dataAlias = b.dataAlias;
        for (const ReportObject& o : b.objects) {
            if (std::find(names.begin(), names.end(), objectName(o)) == names.end())
                continue;
            band.objects.push_back(o);
            if (const auto* text = std::get_if<TextObject>(&o); text && !text->style.empty())
                styles.insert(text->style);
        }
        if (!band.objects.empty())
            copy.bands.push_back(std::move(band));
    }
    for (const TextStyle& s : report.styles)
        if (styles.count(s.name))
            copy.styles.push_back(s);
    return writeReportModel(copy);
}

std::vector<PlacedObject> pastedObjects(const Report& target, const QByteArray& copied, BandKind fallback,
                                        double offset) {
    const Report source = readReportModel(copied);
    NameKeeper names(target);
    std::vector<PlacedObject> pasted;
    bool anyRenamed = false;
    for (const Band& b : source.bands) {
        const BandKind kind = findBand(target, b.kind) ? b.kind : fallback;
        // With neither its own band kind nor the fallback in the target, the band's objects are
        // left out.
        if (!findBand(target, kind))
            continue;
        for (ReportObject o : b.objects) {
            bool renamed = false;
            std::visit([&](auto& x) { x.name = names.claim(x.name, renamed); }, o);
            anyRenamed = anyRenamed || renamed;
            if (auto* text = std::get_if<TextObject>(&o))
                resolveStyle(*text, source, target);
            pasted.push_back({ObjectPlace{kind, -1}, std::move(o)});
        }
    }
    // Shifting waits until all names are settled: one rename moves the whole group, so the objects
    // keep their places relative to each other.
    if (anyRenamed)
        for (PlacedObject& p : pasted) {
            objectBox(p.object).left += offset;
            objectBox(p.object).top += offset;
        }
    return pasted;
}

} // namespace kestros::reports
