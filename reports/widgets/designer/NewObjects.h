#pragma once

#include "reports/model/Report.h"

#include <QPointF>

#include <string>
#include <string_view>

namespace kestros::reports {

enum class NewObjectKind { Text, Line, Frame };

// What the designer puts down when the user inserts something; `at` is the
// top left corner in band coordinates. A frame is a text object without text
// whose four sides are drawn.
ReportObject newObject(NewObjectKind kind, std::string name, QPointF at);

// The text that prints a field of an alias: [QryReport."VALOR"].
std::string fieldExpression(std::string_view alias, std::string_view field);

// A text object bound to a field, as dropped from the field list: as high as
// a line of data, or as its band when that is lower.
TextObject boundText(std::string name, std::string_view alias, std::string_view field, QPointF at,
                     double bandHeight);

// The stem of the names of new objects of a kind ("Memo", "Line") and of new
// bands ("PageHeader").
std::string_view nameStem(NewObjectKind kind);
std::string_view bandNameStem(BandKind kind);
double defaultBandHeight(BandKind kind);

// The layout of File > New: a page header, master data over `alias`, a page
// footer.
Report blankReport(const std::string& alias);

} // namespace kestros::reports
