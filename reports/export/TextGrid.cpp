/*
 * Turns a composed page's placed texts into plain lines. Each non-empty text line becomes a run
 * with a start column and a cut-off. The runs are sorted by baseline, gathered into rows, sorted
 * by column within a row and written into one reused UTF-32 line, which is then trimmed and
 * appended as UTF-8.
 */
#include "reports/export/TextGrid.h"

#include <algorithm>
#include <cmath>

namespace kestros::reports {
namespace {

// One line of a placed text, ready for the grid.
struct Run {
    double baseline;
    long column;    // where it starts
    long limit;     // first column past its box, when it is cut there
    std::u32string chars;
};

constexpr double kSameLine = 4; // baselines this close share a line

long columnAt(double x, double left, double charWidth) { return std::lround((x - left) / charWidth); }

Run runOf(const PlacedText& t, const TextLine& l, double left, double charWidth) {
    Run r;
    r.baseline = l.baseline;
    const std::u32string chars = t.line(l).toString().toStdU32String();
    const long length = static_cast<long>(chars.size());
    // With 6.5 units per column, a right edge 130 units from the left margin is column 20, so five
    // characters start at column 15; centred on 65 units they start at 10 - 2 = 8.
    switch (t.hAlign) {
    case HAlign::Left:
        r.column = columnAt(l.x, left, charWidth);
        break;
    case HAlign::Right:
        r.column = columnAt(l.x + l.width, left, charWidth) - length;
        break;
    case HAlign::Center:
        r.column = columnAt(l.x + l.width / 2, left, charWidth) - length / 2;
        break;
    }
    const long boxLeft = columnAt(t.box.left(), left, charWidth);
    r.limit = t.clipped ? columnAt(t.box.right(), left, charWidth) : 1 << 20;
    // A text wider than its box could otherwise start left of the box, or at a negative column
    // that put() cannot index.
    r.column = std::max({r.column, boxLeft, 0L});
    r.chars = chars;
    return r;
}

void put(std::u32string& line, long& end, const Run& r) {
    // After a run whose last character is in column 9, `end` is 10, and a run meant for column 8
    // starts at 11, leaving column 10 blank.
    long column = std::max(r.column, end > 0 ? end + 1 : 0L); // never glue two texts together
    for (const char32_t c : r.chars) {
        if (column >= r.limit)
            break;
        if (static_cast<long>(line.size()) <= column)
            line.resize(static_cast<std::size_t>(column) + 1, U' ');
        line[static_cast<std::size_t>(column)] = c;
        ++column;
    }
    end = std::max(end, column);
}

std::string utf8Of(std::u32string line) {
    while (!line.empty() && line.back() == U' ')
        line.pop_back();
    return QString::fromStdU32String(line).toStdString();
}

} // namespace

std::string pageAsText(const PageItems& page, double left, double charWidth, double linePitch) {
    std::vector<Run> runs;
    for (const PlacedText& t : page.texts)
        for (const TextLine& l : t.lines)
            if (l.length > 0)
                runs.push_back(runOf(t, l, left, charWidth));
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.baseline < b.baseline; });

    std::string out;
    std::u32string line;
    long end = 0;
    double lineBaseline = 0;
    bool first = true;
    std::vector<const Run*> row;
    for (std::size_t i = 0; i < runs.size();) {
        const double baseline = runs[i].baseline;
        row.clear();
        // Measured from the row's first baseline, not the previous one: 100 and 103 share a row,
        // 105 starts the next.
        for (; i < runs.size() && runs[i].baseline - baseline < kSameLine; ++i)
            row.push_back(&runs[i]);
        std::stable_sort(row.begin(), row.end(), [](const Run* a, const Run* b) { return a->column < b->column; });
        if (!first) {
            // A step of 48 units at a pitch of 16 gives 3, so two blank lines; closer rows still
            // get a line of their own.
            const long gap = std::max(1L, std::lround((baseline - lineBaseline) / linePitch));
            out.append(static_cast<std::size_t>(gap - 1), '\n');
        }
        line.clear();
        end = 0;
        for (const Run* r : row)
            put(line, end, *r);
        out += utf8Of(line);
        out.push_back('\n');
        lineBaseline = baseline;
        first = false;
    }
    return out;
}

} // namespace kestros::reports
