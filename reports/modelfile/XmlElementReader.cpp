/*
 * Walks a QXmlStreamReader element by element and hands out checked attribute values, throwing
 * ModelFileError with the current line and column at the first fault. A caller enters the root
 * once; for an element it then calls beginAttributes, asks for attributes by name, calls
 * endAttributes and goes on to nextChild or elementText. attributes_ and used_ serve one element
 * at a time, so its attributes must be finished before its children are entered.
 */
#include "reports/modelfile/XmlElementReader.h"

#include "reports/model/ReportErrors.h"

#include <charconv>
#include <cmath>

namespace kestros::reports::modelfile {

void XmlElementReader::fail(const std::string& message) const {
    throw ModelFileError(line(), column(), message);
}

// An error makes atEnd() true, so without this check after a read a broken file would look like
// one that has ended.
void XmlElementReader::checkXml() const {
    if (xml_.hasError())
        fail("o XML está malformado (" + xml_.errorString().toStdString() + ")");
}

void XmlElementReader::enterRoot(std::string_view name) {
    while (!xml_.atEnd()) {
        const auto token = xml_.readNext();
        checkXml();
        if (token == QXmlStreamReader::DTD)
            fail("declarações DTD não são aceitas");
        if (token == QXmlStreamReader::StartElement) {
            if (xml_.name() != QLatin1String(name.data(), static_cast<qsizetype>(name.size())))
                fail("o arquivo não é um modelo de relatório (o elemento raiz é <" + elementName() + ">)");
            return;
        }
    }
    checkXml();
    fail("o arquivo está vazio");
}

// After true the caller must read that child through to its end tag, since the next end tag met
// here counts as the parent's. For a band holding one line: true at the line, noChildren() takes
// the line's end, then false at the band's end.
bool XmlElementReader::nextChild() {
    while (!xml_.atEnd()) {
        const auto token = xml_.readNext();
        checkXml();
        switch (token) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
            return false;
        case QXmlStreamReader::Characters:
            if (!xml_.isWhitespace())
                fail("há texto fora de lugar");
            break;
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::DTD:
            fail("entidades e DTD não são aceitas");
        default:
            break; // comments and processing instructions
        }
    }
    checkXml();
    fail("o arquivo terminou antes da hora");
}

// Stops on the element's end tag. A child element inside is raised as an XML error, which checkXml
// passes on.
std::string XmlElementReader::elementText() {
    const QString text = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    checkXml();
    return text.toStdString();
}

// Damage or a second element after the root would go unseen if reading stopped at the root's end
// tag.
void XmlElementReader::skipToEnd() {
    while (!xml_.atEnd()) {
        const auto token = xml_.readNext();
        checkXml();
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::DTD)
            fail("há conteúdo depois do fim do modelo");
    }
    checkXml();
}

void XmlElementReader::beginAttributes() {
    attributes_ = xml_.attributes();
    used_.clear();
}

std::optional<std::string> XmlElementReader::text(const char* name) {
    const QLatin1String key(name);
    if (!attributes_.hasAttribute(key))
        return std::nullopt;
    // Being asked for is what makes an attribute known to endAttributes.
    used_.insert(name);
    return attributes_.value(key).toString().toStdString();
}

std::string XmlElementReader::required(const char* name) {
    auto v = text(name);
    if (!v)
        fail("falta o atributo \"" + std::string(name) + "\" em <" + elementName() + ">");
    return std::move(*v);
}

double XmlElementReader::number(const char* name, double usual, double min, double max) {
    const auto v = text(name);
    if (!v)
        return usual;
    double out = 0;
    const char* end = v->data() + v->size();
    const auto [stop, ec] = std::from_chars(v->data(), end, out);
    // stop != end refuses trailing characters, such as the comma in "1,5". from_chars also accepts
    // nan, which would pass both range comparisons, so isfinite is needed.
    if (ec != std::errc() || stop != end || !std::isfinite(out) || out < min || out > max)
        fail("o atributo \"" + std::string(name) + "\" deveria ser um número entre " + std::to_string(min) +
             " e " + std::to_string(max) + ", mas é \"" + *v + "\"");
    return out;
}

bool XmlElementReader::flag(const char* name, bool usual) {
    const auto v = text(name);
    if (!v)
        return usual;
    if (*v == "true")
        return true;
    if (*v == "false")
        return false;
    fail("o atributo \"" + std::string(name) + "\" deveria ser true ou false, mas é \"" + *v + "\"");
}

std::optional<Rgb> XmlElementReader::colour(const char* name) {
    const auto v = text(name);
    if (!v)
        return std::nullopt;
    unsigned value = 0;
    const char* end = v->data() + v->size();
    const bool shaped = v->size() == 7 && (*v)[0] == '#';
    const auto [stop, ec] = shaped ? std::from_chars(v->data() + 1, end, value, 16)
                                   : std::from_chars_result{v->data(), std::errc::invalid_argument};
    if (!shaped || ec != std::errc() || stop != end)
        fail("o atributo \"" + std::string(name) + "\" deveria ser uma cor #rrggbb, mas é \"" + *v + "\"");
    // "#ff8000" gives 0xff8000: shifted by 16 it is 255, by 8 it is 0xff80, of which the cast
    // keeps 0x80 or 128, and the last byte is 0.
    return Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
               static_cast<std::uint8_t>(value)};
}

// Must come after the last lookup: an attribute not asked for by then, a misspelt one for
// instance, is refused rather than ignored.
void XmlElementReader::endAttributes() {
    for (const QXmlStreamAttribute& a : attributes_) {
        const std::string name = a.qualifiedName().toString().toStdString();
        if (!used_.count(name))
            fail("o atributo \"" + name + "\" não é conhecido em <" + elementName() + ">");
    }
}

} // namespace kestros::reports::modelfile
