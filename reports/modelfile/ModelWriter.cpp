/*
 * Writes a Report as the XML that the model reader takes back, first into memory and then, for a
 * save, into a file. Many attributes are left out when they hold their usual value, so the
 * defaults here have to agree with the fallbacks used in reading, or a saved report would come
 * back changed. Texts and names pass through a check that throws on what XML cannot carry. Because
 * the whole document is built before the file is opened, such a refusal leaves the file on disk
 * alone.
 */
#include "reports/model/FileErrorText.h"
#include "reports/model/ReportErrors.h"
#include "reports/modelfile/ModelSpelling.h"
#include "reports/modelfile/ReportModelFile.h"

#include <QBuffer>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <cerrno>
#include <charconv>
#include <cstdio>

namespace kestros::reports {
namespace {

using namespace modelfile;

// XML 1.0 cannot carry most control characters, even escaped, and a text that
// is not UTF-8 would not read back the same: refuse both rather than write a
// file that cannot be opened again.
QString xmlText(const std::string& text, const std::string& where) {
    // fromStdString puts U+FFFD in place of broken UTF-8, so converting back gives other bytes
    // than the input and shows the fault. A genuine U+FFFD passes, and so do tab, line feed and
    // carriage return.
    const QString s = QString::fromStdString(text);
    bool ok = s.toStdString() == text;
    for (const QChar c : s)
        ok = ok && !(c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') && c.unicode() != 0xfffe &&
             c.unicode() != 0xffff;
    if (!ok)
        throw ReportError(where + " tem um caractere que o arquivo de modelo não comporta.");
    return s;
}

// to_chars writes the shortest digits that read back as the same double, with a point whatever the
// locale: the default font size comes out as 13.333333333333334. A double needs at most 24
// characters in this form, so the buffer is large enough.
QString number(double v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, static_cast<qsizetype>(end - buf));
}

// Two hex digits per channel: 255, 128, 0 gives #ff8000. That is seven characters plus the closing
// zero, exactly the buffer.
QString colour(const Rgb& c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.red, c.green, c.blue);
    return QString::fromLatin1(buf);
}

QString latin(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

class Writer {
public:
    explicit Writer(QIODevice& device) : xml_(&device) { xml_.setAutoFormatting(true); }

    void report(const Report& r) {
        xml_.writeStartDocument();
        xml_.writeStartElement(latin(kRootElement));
        // The reader accepts this one number only, so raising kFormatVersion also makes it refuse
        // the files already written.
        xml_.writeAttribute(QStringLiteral("version"), QString::number(kFormatVersion));
        if (!r.name.empty())
            xml_.writeAttribute(QStringLiteral("name"), xmlText(r.name, "O nome do relatório"));
        page(r.page);
        font(QStringLiteral("default-font"), r.defaultFont, "A fonte do relatório");
        for (const TextStyle& s : r.styles)
            style(s);
        for (const Band& b : r.bands)
            band(b);
        xml_.writeEndElement();
        xml_.writeEndDocument();
    }

private:
    void attr(const char* name, const QString& value) { xml_.writeAttribute(QLatin1String(name), value); }
    // The usual value must equal the fallback the reader passes for the same attribute. An edge of
    // width 1, for instance, is written without its width and read back as 1.
    void numberIf(const char* name, double v, double usual) {
        if (v != usual)
            attr(name, number(v));
    }
    void flagIf(const char* name, bool v, bool usual) {
        if (v != usual)
            attr(name, v ? QStringLiteral("true") : QStringLiteral("false"));
    }

    void page(const PageSetup& p) {
        xml_.writeStartElement(QStringLiteral("page"));
        attr("name", xmlText(p.name, "O nome da página"));
        attr("paper", latin(spell(kPapers, p.paper)));
        attr("orientation", latin(spell(kOrientations, p.orientation)));
        attr("width-mm", number(p.widthMm));
        attr("height-mm", number(p.heightMm));
        attr("margin-left", number(p.margins.left));
        attr("margin-top", number(p.margins.top));
        attr("margin-right", number(p.margins.right));
        attr("margin-bottom", number(p.margins.bottom));
        xml_.writeEndElement();
    }

    void font(const QString& element, const FontSpec& f, const std::string& where) {
        xml_.writeStartElement(element);
        attr("family", xmlText(f.family, where));
        attr("size", number(f.size));
        flagIf("bold", f.bold, false);
        flagIf("italic", f.italic, false);
        flagIf("underline", f.underline, false);
        if (f.colour != Rgb{})
            attr("colour", colour(f.colour));
        xml_.writeEndElement();
    }

    // A hidden edge is recorded by its absence, so its width and colour are not kept; it reads
    // back as a default FrameLine.
    void edge(const char* name, const FrameLine& l) {
        if (!l.visible)
            return;
        xml_.writeStartElement(QLatin1String(name));
        numberIf("width", l.width, 1);
        if (l.colour != Rgb{})
            attr("colour", colour(l.colour));
        xml_.writeEndElement();
    }

    void frame(const Frame& f) {
        xml_.writeStartElement(QStringLiteral("frame"));
        edge("top", f.top);
        edge("bottom", f.bottom);
        edge("left", f.left);
        edge("right", f.right);
        xml_.writeEndElement();
    }

    void style(const TextStyle& s) {
        const std::string where = "O estilo " + s.name;
        xml_.writeStartElement(QStringLiteral("style"));
        attr("name", xmlText(s.name, where));
        if (s.fill)
            attr("fill", colour(*s.fill));
        font(QStringLiteral("font"), s.font, where);
        if (s.frame.any())
            frame(s.frame);
        xml_.writeEndElement();
    }

    void band(const Band& b) {
        const std::string where = "A banda " + b.name;
        xml_.writeStartElement(QStringLiteral("band"));
        attr("kind", latin(spell(kBandKinds, b.kind)));
        attr("name", xmlText(b.name, where));
        attr("height", number(b.height));
        numberIf("left", b.left, 0);
        if (b.width)
            attr("width", number(*b.width));
        if (!b.dataAlias.empty())
            attr("data", xmlText(b.dataAlias, where));
        for (const ReportObject& o : b.objects)
            std::visit([this](const auto& x) { object(x); }, o);
        xml_.writeEndElement();
    }

    void box(const Box& b, BandAnchor anchor) {
        attr("left", number(b.left));
        attr("top", number(b.top));
        attr("width", number(b.width));
        attr("height", number(b.height));
        if (anchor != BandAnchor::None)
            attr("anchor", latin(spell(kAnchors, anchor)));
    }

    void object(const TextObject& t) {
        const std::string where = "O objeto " + t.name;
        // A default object supplies the usual values, the same member defaults the reader starts
        // from. Changing one in TextObject keeps both sides in step but alters the meaning of
        // saved files that omit it.
        const TextObject usual;
        xml_.writeStartElement(QStringLiteral("text"));
        attr("name", xmlText(t.name, where));
        box(t.box, t.anchor);
        flagIf("auto-width", t.autoWidth, usual.autoWidth);
        if (!t.style.empty())
            attr("style", xmlText(t.style, where));
        if (t.hAlign != usual.hAlign)
            attr("align", latin(spell(kHAligns, t.hAlign)));
        if (t.vAlign != usual.vAlign)
            attr("valign", latin(spell(kVAligns, t.vAlign)));
        flagIf("word-wrap", t.wordWrap, usual.wordWrap);
        flagIf("clipped", t.clipped, usual.clipped);
        numberIf("padding-x", t.padding.x, usual.padding.x);
        numberIf("padding-y", t.padding.y, usual.padding.y);
        if (t.fill)
            attr("fill", colour(*t.fill));
        if (!t.text.empty())
            content(xmlText(t.text, where));
        if (t.font)
            font(QStringLiteral("font"), *t.font, where);
        // Unlike a style's frame, this one is written even with no visible edge: the empty element
        // tells the reader that the object replaces its style's frame with none.
        if (t.frame)
            frame(*t.frame);
        if (t.format != DisplayFormat{})
            format(t.format, where);
        xml_.writeEndElement();
    }

    // A reader turns a carriage return in text into a line feed, so each one
    // goes out as a character reference.
    void content(const QString& text) {
        xml_.writeStartElement(QStringLiteral("content"));
        // A text of a, carriage return, b splits into two pieces with one reference written
        // between them. A carriage return at either end, or two in a row, gives empty pieces,
        // which add no characters while their references are still written.
        const QStringList pieces = text.split(QLatin1Char('\r'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                xml_.writeEntityReference(QStringLiteral("#13"));
            if (!pieces[i].isEmpty())
                xml_.writeCharacters(pieces[i]);
        }
        xml_.writeEndElement();
    }

    void format(const DisplayFormat& f, const std::string& where) {
        xml_.writeStartElement(QStringLiteral("format"));
        // Written even when it is None, because the reader requires the attribute.
        attr("kind", latin(spell(kFormatKinds, f.kind)));
        if (!f.pattern.empty())
            attr("pattern", xmlText(f.pattern, where));
        // A separator of '\0' means the workstation's and is expressed by leaving the attribute
        // out. A single byte above 0x7f is not valid UTF-8, so xmlText refuses it.
        if (f.decimalSeparator)
            attr("decimal-separator", xmlText(std::string(1, f.decimalSeparator), where));
        if (f.thousandsSeparator)
            attr("thousands-separator", xmlText(std::string(1, f.thousandsSeparator), where));
        xml_.writeEndElement();
    }

    void object(const LineObject& l) {
        xml_.writeStartElement(QStringLiteral("line"));
        attr("name", xmlText(l.name, "O objeto " + l.name));
        box(l.box, l.anchor);
        numberIf("line-width", l.lineWidth, 1);
        if (l.colour != Rgb{})
            attr("colour", colour(l.colour));
        xml_.writeEndElement();
    }

    QXmlStreamWriter xml_;
};

} // namespace

QByteArray writeReportModel(const Report& report) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Writer(buffer).report(report);
    return bytes;
}

// QSaveFile writes to a temporary file and puts it in the target's place only at commit, so a
// failed write leaves the earlier file as it was. The conditions run in order and stop at the
// first failure, so an incomplete write is not committed.
void saveReportModel(const Report& report, const QString& fileName) {
    const QByteArray bytes = writeReportModel(report);
    QSaveFile file(fileName);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ReportError("Não foi possível gravar o modelo " + fileName.toStdString() + ": " +
                          fileErrorText(file, errno));
}

} // namespace kestros::reports
