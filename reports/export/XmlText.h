#pragma once

#include <string>
#include <string_view>

namespace kestros::reports {

// UTF-8 text made safe for XML and HTML content and attribute values: the
// five markup characters become entities, line breaks become character
// references (so attribute values keep them), and control characters that XML
// cannot carry are dropped.
std::string xmlEscaped(std::string_view text);
void appendXmlEscaped(std::string& out, std::string_view text);

// A number as XML and CSS read it: a point for decimals, the shortest digits
// that give the same double back.
std::string xmlNumber(double value);

} // namespace kestros::reports
