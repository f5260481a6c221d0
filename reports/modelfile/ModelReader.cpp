/*
 * Turns the XML of a report model into a Report, stopping with an exception at the first fault.
 * The loader checks the file and hands its bytes to a reader that descends the document by nested
 * calls, with a method for each kind of element that takes the attributes first and the children
 * after. Those methods share sets of names and band kinds, which is how repeats are caught across
 * the whole document. Style uses are settled only after the root has been read, because a band may
 * come before the styles its objects name.
 */
#include "reports/model/FileErrorText.h"
#include "reports/model/ReportErrors.h"
#include "reports/modelfile/ModelSpelling.h"
#include "reports/modelfile/ReportModelFile.h"
#include "reports/modelfile/XmlElementReader.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <set>
#include <vector>

namespace kestros::reports {
namespace {

using namespace modelfile;

constexpr double kFar = 100000;      // report units: about 26 m, far past any paper
constexpr double kLargestFont = 1000;
constexpr double kWidestLine = 100;
constexpr qint64 kLargestFile = 64 << 20;

// A text object's reference to a style, with its place in the text, so that a missing style can be
// reported there after parsing has moved on.
struct StyleUse {
    std::string style;
    std::string object;
    long long line;
    long long column;
};

// Good for one document: read() moves the finished report out, and the sets are not cleared.
class Reader {
public:
    // toByteArray copies the bytes, so the caller's buffer need not outlive the parser. in_ works
    // on xml_ and must be initialised after it, which the order of the member declarations
    // decides.
    explicit Reader(QByteArrayView bytes) : xml_(bytes.toByteArray()), in_(xml_) {}

    Report read() {
        in_.enterRoot(kRootElement);
        root();
        in_.skipToEnd();
        checkStyleUses();
        return std::move(report_);
    }

private:
    // An absent attribute gives the usual value, but a present one missing from the table is an
    // error, so a misspelling does not pass as the default. The last line relies on fail not
    // returning, since e would be empty.
    template <typename E, std::size_t N>
    E choice(const char* name, const Spellings<E, N>& table, E usual) {
        const auto v = in_.text(name);
        if (!v)
            return usual;
        const auto e = unspell(table, *v);
        if (!e)
            in_.fail("o atributo \"" + std::string(name) + "\" não aceita o valor \"" + *v + "\"");
        return *e;
    }

    // The version is compared as text before anything else is read. Children may come in any
    // order, and page is the only one required. A second page or default-font fails its seen test
    // and ends in the last branch.
    void root() {
        in_.beginAttributes();
        const std::string version = in_.required("version");
        if (version != std::to_string(kFormatVersion))
            in_.fail("a versão \"" + version + "\" do formato não é conhecida; este programa lê a versão " +
                     std::to_string(kFormatVersion));
        report_.name = in_.text("name").value_or("");
        in_.endAttributes();
        bool seenPage = false, seenFont = false;
        while (in_.nextChild()) {
            const std::string name = in_.elementName();
            if (name == "page" && !seenPage) {
                seenPage = true;
                page();
            } else if (name == "default-font" && !seenFont) {
                seenFont = true;
                report_.defaultFont = font();
            } else if (name == "style") {
                style();
            } else if (name == "band") {
                band();
            } else {
                unexpected(name, "<" + std::string(kRootElement) + ">");
            }
        }
        if (!seenPage)
            in_.fail("falta o elemento <page>");
    }

    // Marked noreturn because callers go on as if the element had been accepted; frame() would
    // otherwise write through a null target.
    [[noreturn]] void unexpected(const std::string& element, const std::string& parent) {
        in_.fail("o elemento <" + element + "> não cabe em " + parent + " (ou aparece mais de uma vez)");
    }

    void noChildren() {
        if (in_.nextChild())
            unexpected(in_.elementName(), "este lugar");
    }

    void page() {
        PageSetup& p = report_.page;
        in_.beginAttributes();
        p.name = in_.text("name").value_or(p.name);
        // setPaper comes before the sizes because it sets them for a named paper; they then serve
        // as the fallback when width-mm or height-mm is absent.
        p.setPaper(choice("paper", kPapers, PaperSize::A4));
        p.orientation = choice("orientation", kOrientations, Orientation::Portrait);
        p.widthMm = in_.number("width-mm", p.widthMm, 1, 10000);
        p.heightMm = in_.number("height-mm", p.heightMm, 1, 10000);
        p.margins.left = in_.number("margin-left", p.margins.left, 0, 10000);
        p.margins.top = in_.number("margin-top", p.margins.top, 0, 10000);
        p.margins.right = in_.number("margin-right", p.margins.right, 0, 10000);
        p.margins.bottom = in_.number("margin-bottom", p.margins.bottom, 0, 10000);
        in_.endAttributes();
        // Margins that are each in range may still use up the page together: on upright A4, 105 mm
        // left and 105 mm right leave 210 - 210 = 0 and are refused.
        if (p.printableWidth() <= 0 || p.printableHeight() <= 0)
            in_.fail("as margens não deixam espaço na página");
        noChildren();
    }

    FontSpec font() {
        FontSpec f;
        in_.beginAttributes();
        f.family = in_.required("family");
        // number() would quietly fall back to f.size, about 13.33, so a missing size has to be
        // asked for separately.
        if (!in_.text("size"))
            in_.fail("falta o atributo \"size\" em <" + in_.elementName() + ">");
        f.size = in_.number("size", f.size, 0.01, kLargestFont);
        f.bold = in_.flag("bold", false);
        f.italic = in_.flag("italic", false);
        f.underline = in_.flag("underline", false);
        f.colour = in_.colour("colour").value_or(Rgb{});
        in_.endAttributes();
        noChildren();
        return f;
    }

    // The element's presence is what makes an edge visible. Without attributes it gives a black
    // line of width 1.
    FrameLine edge() {
        FrameLine l;
        l.visible = true;
        in_.beginAttributes();
        l.width = in_.number("width", 1, 0, kWidestLine);
        l.colour = in_.colour("colour").value_or(Rgb{});
        in_.endAttributes();
        noChildren();
        return l;
    }

    // Edges not mentioned stay invisible, so an empty frame element yields a frame without lines.
    // On a text object that still counts as a frame of its own and replaces the style's.
    Frame frame() {
        in_.beginAttributes();
        in_.endAttributes();
        Frame f;
        std::set<std::string> seen;
        while (in_.nextChild()) {
            const std::string name = in_.elementName();
            FrameLine* target = name == "top" ? &f.top : name == "bottom" ? &f.bottom : name == "left" ? &f.left
                                : name == "right"                                         ? &f.right
                                                                                          : nullptr;
            if (!target || !seen.insert(name).second)
                unexpected(name, "<frame>");
            *target = edge();
        }
        return f;
    }

    void style() {
        TextStyle s;
        in_.beginAttributes();
        s.name = in_.required("name");
        s.fill = in_.colour("fill");
        in_.endAttributes();
        if (s.name.empty() || !styleNames_.insert(s.name).second)
            in_.fail("o estilo \"" + s.name + "\" está sem nome ou repetido");
        bool seenFont = false, seenFrame = false;
        while (in_.nextChild()) {
            const std::string name = in_.elementName();
            if (name == "font" && !seenFont) {
                seenFont = true;
                s.font = font();
            } else if (name == "frame" && !seenFrame) {
                seenFrame = true;
                s.frame = frame();
            } else {
                unexpected(name, "<style>");
            }
        }
        if (!seenFont)
            in_.fail("o estilo \"" + s.name + "\" não tem <font>");
        report_.styles.push_back(std::move(s));
    }

    // Bands and objects draw on one set of names, so an object may not be called like its band or
    // like an object in another band. Styles have a separate set and may share those names.
    void claimName(const std::string& name) {
        if (name.empty())
            in_.fail("há um nome vazio");
        if (!names_.insert(name).second)
            in_.fail("o nome " + name + " aparece mais de uma vez");
    }

    void band() {
        Band b;
        in_.beginAttributes();
        // An absent kind passes through here as MasterData and is refused by the next test, so the
        // fallback does not reach a finished band.
        b.kind = choice("kind", kBandKinds, BandKind::MasterData);
        if (!in_.text("kind"))
            in_.fail("falta o atributo \"kind\" em <band>");
        b.name = in_.required("name");
        // The fallback of -1 lies outside the accepted range, so a negative height afterwards
        // means that the attribute is absent. A height of 0 is valid.
        b.height = in_.number("height", -1, 0, kFar);
        if (b.height < 0)
            in_.fail("falta o atributo \"height\" em <band>");
        b.left = in_.number("left", 0, -kFar, kFar);
        if (in_.text("width"))
            b.width = in_.number("width", 0, 0, kFar);
        b.dataAlias = in_.text("data").value_or("");
        in_.endAttributes();
        claimName(b.name);
        if (!bandKinds_.insert(b.kind).second)
            in_.fail("há mais de uma banda do tipo " + std::string(spell(kBandKinds, b.kind)));
        while (in_.nextChild()) {
            const std::string name = in_.elementName();
            if (name == "text")
                b.objects.emplace_back(text());
            else if (name == "line")
                b.objects.emplace_back(line());
            else
                unexpected(name, "<band>");
        }
        report_.bands.push_back(std::move(b));
    }

    Box box() {
        Box b;
        b.left = in_.number("left", 0, -kFar, kFar);
        b.top = in_.number("top", 0, -kFar, kFar);
        b.width = in_.number("width", 0, 0, kFar);
        b.height = in_.number("height", 0, 0, kFar);
        return b;
    }

    TextObject text() {
        TextObject t;
        in_.beginAttributes();
        t.name = in_.required("name");
        t.box = box();
        t.anchor = choice("anchor", kAnchors, t.anchor);
        t.autoWidth = in_.flag("auto-width", t.autoWidth);
        t.style = in_.text("style").value_or("");
        t.hAlign = choice("align", kHAligns, t.hAlign);
        t.vAlign = choice("valign", kVAligns, t.vAlign);
        t.wordWrap = in_.flag("word-wrap", t.wordWrap);
        t.clipped = in_.flag("clipped", t.clipped);
        t.padding.x = in_.number("padding-x", t.padding.x, 0, kFar);
        t.padding.y = in_.number("padding-y", t.padding.y, 0, kFar);
        t.fill = in_.colour("fill");
        in_.endAttributes();
        claimName(t.name);
        // Only noted here, since the style may be defined further on. An empty style means none
        // and is not checked.
        if (!t.style.empty())
            styleUses_.push_back(StyleUse{t.style, t.name, in_.line(), in_.column()});
        textChildren(t);
        return t;
    }

    // The children may come in any order, each at most once. A font or frame left out stays empty
    // in the object, which leaves the choice to the named style.
    void textChildren(TextObject& t) {
        std::set<std::string> seen;
        while (in_.nextChild()) {
            const std::string name = in_.elementName();
            if (!seen.insert(name).second)
                unexpected(name, "<text>");
            if (name == "content")
                t.text = contentText();
            else if (name == "font")
                t.font = font();
            else if (name == "frame")
                t.frame = frame();
            else if (name == "format")
                t.format = format();
            else
                unexpected(name, "<text>");
        }
    }

    std::string contentText() {
        in_.beginAttributes();
        in_.endAttributes();
        return in_.elementText();
    }

    // An absent attribute gives '\0', which stands for the workstation's separator. A present one
    // must be a single byte of printable ASCII: a comma passes, while an empty value or an
    // accented letter, two bytes in UTF-8, does not.
    char separator(const char* name) {
        const auto v = in_.text(name);
        if (!v)
            return '\0';
        if (v->size() != 1 || static_cast<unsigned char>((*v)[0]) < 0x20 || static_cast<unsigned char>((*v)[0]) > 0x7e)
            in_.fail("o atributo \"" + std::string(name) + "\" deveria ser um só caractere, mas é \"" + *v + "\"");
        return (*v)[0];
    }

    DisplayFormat format() {
        DisplayFormat f;
        in_.beginAttributes();
        if (!in_.text("kind"))
            in_.fail("falta o atributo \"kind\" em <format>");
        f.kind = choice("kind", kFormatKinds, FormatKind::None);
        f.pattern = in_.text("pattern").value_or("");
        f.decimalSeparator = separator("decimal-separator");
        f.thousandsSeparator = separator("thousands-separator");
        in_.endAttributes();
        noChildren();
        return f;
    }

    LineObject line() {
        LineObject l;
        in_.beginAttributes();
        l.name = in_.required("name");
        l.box = box();
        l.anchor = choice("anchor", kAnchors, l.anchor);
        l.lineWidth = in_.number("line-width", 1, 0, kWidestLine);
        l.colour = in_.colour("colour").value_or(Rgb{});
        in_.endAttributes();
        claimName(l.name);
        noChildren();
        return l;
    }

    // Throws with the stored line and column because the parser has by now left the object behind.
    void checkStyleUses() const {
        for (const StyleUse& u : styleUses_)
            if (!styleNames_.count(u.style))
                throw ModelFileError(u.line, u.column,
                                     "o objeto " + u.object + " usa o estilo \"" + u.style + "\", que o modelo não tem");
    }

    QXmlStreamReader xml_;
    XmlElementReader in_;
    Report report_;
    std::set<std::string> names_;
    std::set<std::string> styleNames_;
    std::set<BandKind> bandKinds_;
    std::vector<StyleUse> styleUses_;
};

} // namespace

Report readReportModel(QByteArrayView xml) { return Reader(xml).read(); }

// A name that does not exist gets its own exception type, so callers can tell it from a file that
// cannot be opened. ModelFileMissing derives from ModelFileError, so a handler for it must come
// first.
Report loadReportModel(const QString& fileName) {
    if (!QFileInfo::exists(fileName))
        throw ModelFileMissing(fileName.toStdString());
    QFile file(fileName);
    // Cleared so that a number left by an earlier call is not reported as the reason this open
    // failed.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw ModelFileError(0, 0, "não foi possível abrir " + fileName.toStdString() + " (" +
                                       fileErrorText(file, errno) + ")");
    // Tested before readAll, so an oversized file is refused without being loaded into memory.
    if (file.size() > kLargestFile)
        throw ModelFileError(0, 0, fileName.toStdString() + " é grande demais para um modelo de relatório");
    return readReportModel(file.readAll());
}

} // namespace kestros::reports
