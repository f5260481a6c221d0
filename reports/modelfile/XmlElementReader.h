#pragma once

#include "reports/model/Appearance.h"

#include <QXmlStreamReader>

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace kestros::reports::modelfile {

// The strict reading the model file wants, over QXmlStreamReader: child
// elements one at a time (text between them must be blank), and the current
// element's attributes, each used at most once, with any attribute left
// unused reported as unknown. Every fault raises ModelFileError at the
// reader's line and column.
class XmlElementReader {
public:
    explicit XmlElementReader(QXmlStreamReader& xml) : xml_(xml) {}

    [[noreturn]] void fail(const std::string& message) const;
    void checkXml() const; // fails on a malformed document

    // Moves to the root element, which must be named `name`.
    void enterRoot(std::string_view name);
    // Moves to the next child element of the current one; false at its end.
    bool nextChild();
    long long line() const { return xml_.lineNumber(); }
    long long column() const { return xml_.columnNumber() + 1; } // Qt counts columns from 0
    std::string elementName() const { return xml_.name().toString().toStdString(); }
    std::string elementText(); // the text of an element without children
    void skipToEnd();          // the rest of the document must be blank

    // Attributes of the current element.
    void beginAttributes();
    std::optional<std::string> text(const char* name);
    std::string required(const char* name);
    double number(const char* name, double usual, double min, double max);
    bool flag(const char* name, bool usual);
    std::optional<Rgb> colour(const char* name);
    void endAttributes(); // fails on an attribute no one asked for

private:
    QXmlStreamReader& xml_;
    QXmlStreamAttributes attributes_;
    std::set<std::string> used_;
};

} // namespace kestros::reports::modelfile
