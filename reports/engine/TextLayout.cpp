/*
 * Breaks a text into positioned lines inside a box. The text is split at line breaks into
 * paragraphs, each wrapped to the box's inner width if asked; a clipped box then drops the lines
 * below its height, and the rest are aligned. Lines are offsets into the text, not copies, so they
 * hold only for the string they were made from. markCutText runs after layoutText, and changes
 * text and last line together to keep them in step.
 */
#include "reports/engine/TextLayout.h"

#include "reports/model/Units.h"

#include <algorithm>

namespace kestros::reports {
namespace {

struct Span {
    qsizetype start;
    qsizetype length;
};

// Keeps references to the text, font and measurer, so it must not outlive them.
class LineBreaker {
public:
    LineBreaker(const QString& text, const FontSpec& font, const TextMeasurer& measurer, double width)
        : text_(text), font_(font), measurer_(measurer), width_(width) {}

    double widthOf(Span s) const { return measurer_.width(font_, QStringView(text_).mid(s.start, s.length)); }

    // Breaks one paragraph (no line breaks inside) into lines that fit.
    void wrap(Span paragraph, std::vector<Span>& out) const {
        if (paragraph.length == 0) {
            out.push_back(paragraph); // a blank line stays a line
            return;
        }
        qsizetype start = paragraph.start;
        const qsizetype end = paragraph.start + paragraph.length;
        while (start < end) {
            const qsizetype stop = fitting(start, end);
            out.push_back(trimmedRight(Span{start, stop - start}));
            start = stop;
            // Spaces at a break belong to neither line. Spaces that open the paragraph stay, since
            // only the start of a following line is moved.
            while (start < end && text_.at(start) == QLatin1Char(' '))
                ++start;
        }
    }

private:
    // Where the line that starts at `start` ends: after the last word that fits.
    // A word that alone does not fit stays whole on its line, to be cut at the
    // box: a number or a date broken in two would read as another one.
    qsizetype fitting(qsizetype start, qsizetype end) const {
        if (widthOf(Span{start, end - start}) <= width_ + kUnitEpsilon)
            return end;
        // The search begins one past start, so a line takes at least one character and wrap always
        // advances, even when the line opens with a space.
        qsizetype firstBreak = end;
        for (qsizetype i = start + 1; i < end; ++i)
            if (text_.at(i) == QLatin1Char(' ')) {
                firstBreak = i;
                break;
            }
        qsizetype lastBreak = firstBreak;
        // With 10 units a character and a width of 80, "one two three" breaks first at 3; 7 still
        // fits (70), 13 does not (130), so the line ends at 7 and the next starts at 8.
        for (qsizetype i = firstBreak + 1; i <= end; ++i) {
            const bool atBreak = i == end || text_.at(i) == QLatin1Char(' ');
            if (!atBreak)
                continue;
            if (widthOf(Span{start, i - start}) > width_ + kUnitEpsilon)
                break;
            lastBreak = i;
        }
        return lastBreak;
    }

    Span trimmedRight(Span s) const {
        while (s.length > 0 && text_.at(s.start + s.length - 1) == QLatin1Char(' '))
            --s.length;
        return s;
    }

    const QString& text_;
    const FontSpec& font_;
    const TextMeasurer& measurer_;
    double width_;
};

std::vector<Span> paragraphsOf(const QString& text) {
    std::vector<Span> out;
    qsizetype start = 0;
    // Runs one step past the last character to close the final paragraph. "a\r\nb" gives {0, 1}
    // and {3, 1}; "a\n" gives {0, 1} and an empty {2, 0}.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != QLatin1Char('\n'))
            continue;
        qsizetype end = i;
        if (end > start && text.at(end - 1) == QLatin1Char('\r'))
            --end;
        out.push_back(Span{start, end - start});
        start = i + 1;
    }
    return out;
}

double firstBaseline(const QRectF& box, const TextFlow& flow, const FontMetrics& m, std::size_t lines) {
    const double block = m.height * static_cast<double>(lines);
    switch (flow.vAlign) {
    case VAlign::Top:
        break;
    case VAlign::Center:
        // Centring ignores the padding: two lines of height 10 and ascent 8 in a box of height 40
        // put the first baseline at (40 - 20) / 2 + 8 = 18 below the top.
        return box.top() + (box.height() - block) / 2 + m.ascent;
    case VAlign::Bottom:
        return box.bottom() - flow.padding.y - block + m.ascent;
    }
    return box.top() + flow.padding.y + m.ascent;
}

double lineX(const QRectF& box, const TextFlow& flow, double width) {
    switch (flow.hAlign) {
    case HAlign::Left:
        break;
    case HAlign::Right:
        return box.right() - flow.padding.x - width;
    case HAlign::Center:
        return box.left() + (box.width() - width) / 2;
    }
    return box.left() + flow.padding.x;
}

} // namespace

std::vector<TextLine> layoutText(const QString& text, const QRectF& box, const TextFlow& flow, const FontSpec& font,
                                 const TextMeasurer& measurer) {
    if (text.isEmpty())
        return {};
    const double inner = box.width() - 2 * flow.padding.x;
    const LineBreaker breaker(text, font, measurer, inner);
    std::vector<Span> spans;
    for (const Span& p : paragraphsOf(text)) {
        // With no inner width every word would land on a line of its own, so the paragraph is kept
        // whole instead.
        if (flow.wordWrap && inner > 0)
            breaker.wrap(p, spans);
        else
            spans.push_back(p);
    }
    const FontMetrics m = measurer.metrics(font);
    if (flow.clipped) {
        const double room = box.height() - 2 * flow.padding.y + kUnitEpsilon;
        // Only whole lines count, but at least one is kept: 26 units of room at a line height of
        // 10 give 2 lines. The epsilon saves a line that fits exactly from being lost to rounding.
        const auto fit = static_cast<std::size_t>(std::max(1.0, room / m.height));
        if (spans.size() > fit)
            spans.resize(fit);
    }
    std::vector<TextLine> lines;
    lines.reserve(spans.size());
    // Must follow the clipping, as the block is aligned by the number of lines that remain.
    double baseline = firstBaseline(box, flow, m, spans.size());
    for (const Span& s : spans) {
        const double w = breaker.widthOf(s);
        lines.push_back(TextLine{s.start, s.length, lineX(box, flow, w), baseline, w});
        baseline += m.height;
    }
    return lines;
}

// Looks only at text after the last line, where blanks do not count as missing. A line wider than
// its box still passes, so callers compare widths themselves.
bool showsWholeText(const QString& text, const std::vector<TextLine>& lines) {
    const qsizetype end = lines.empty() ? 0 : lines.back().start + lines.back().length;
    return QStringView(text).mid(end).trimmed().isEmpty();
}

void markCutText(QString& text, std::vector<TextLine>& lines, const QRectF& box, const TextFlow& flow,
                 const FontSpec& font, const TextMeasurer& measurer) {
    if (!flow.clipped || lines.empty() || showsWholeText(text, lines))
        return;
    TextLine& last = lines.back();
    const double inner = box.width() - 2 * flow.padding.x;
    QString shown;
    double width = 0;
    // Drops one character at a time until the rest and the ellipsis fit. At keep = 0 the ellipsis
    // stands alone, and stays even if it is too wide.
    for (qsizetype keep = last.length; keep >= 0; --keep) {
        shown = QStringView(text).mid(last.start, keep).trimmed().toString() + QChar(0x2026);
        width = measurer.width(font, shown);
        if (width <= inner + kUnitEpsilon)
            break;
    }
    // Everything before the last line is untouched, so the offsets of earlier lines stay valid.
    // With "one two" cut after {0, 3}, the text becomes "one…" and the line's length 4.
    text = text.left(last.start) + shown;
    last.length = shown.size();
    last.width = width;
    last.x = lineX(box, flow, width);
}

// The widest paragraph without wrapping or padding; the caller adds the padding.
double naturalWidth(const QString& text, const FontSpec& font, const TextMeasurer& measurer) {
    double widest = 0;
    for (const Span& p : paragraphsOf(text))
        widest = std::max(widest, measurer.width(font, QStringView(text).mid(p.start, p.length)));
    return widest;
}

} // namespace kestros::reports
