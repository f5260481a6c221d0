#pragma once

#include "reports/model/Appearance.h"
#include "reports/model/Band.h"
#include "reports/model/PageSetup.h"
#include "reports/model/TextStyle.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestros::reports {

// A report layout: plain data that the designer edits, the model file carries
// and the engine prepares. It holds no data and no run-time state; the texts
// set before a run are just edits of its objects. A value type: copy it to
// keep a version, compare it to see a change.
struct Report {
    std::string name;
    PageSetup page;
    FontSpec defaultFont; // of objects with neither a style nor a font of their own
    std::vector<TextStyle> styles;
    std::vector<Band> bands; // in design order, at most one of each kind
    friend bool operator==(const Report&, const Report&) = default;
};

const Band* findBand(const Report& report, BandKind kind);
Band* findBand(Report& report, BandKind kind);
const TextStyle* findStyle(const Report& report, std::string_view name);
const ReportObject* findObject(const Report& report, std::string_view name);
TextObject* findTextObject(Report& report, std::string_view name);

// Replaces the text of the named text object; throws ReportError when the
// report has no text object of that name.
void setObjectText(Report& report, std::string_view objectName, std::string text);

// The width an object anchored to its band stretches to or aligns against.
double bandWidth(const Report& report, const Band& band);

} // namespace kestros::reports
