#include "reports/engine/DatePattern.h"

#include <algorithm>

namespace kestros::reports {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::size_t runOf(std::string_view p, std::size_t at) {
    std::size_t n = 1;
    while (at + n < p.size() && lower(p[at + n]) == lower(p[at]))
        ++n;
    return n;
}

// Literal text in the workstation's letters: quoted, inner quotes doubled.
void appendQuoted(std::string& out, std::string_view text) {
    if (text.empty())
        return;
    out.push_back('\'');
    for (const char c : text) {
        if (c == '\'')
            out.push_back('\'');
        out.push_back(c);
    }
    out.push_back('\'');
}

// A field: `count` times `letter`, and how many letters of the run it took.
struct Field {
    char letter;
    int count;
    std::size_t used;
};

std::optional<Field> fieldOf(char c, std::size_t run, bool afterHour) {
    const auto upTo = [run](std::size_t most) { return std::min(run, most); };
    const auto field = [](char letter, std::size_t used) { return Field{letter, static_cast<int>(used), used}; };
    switch (c) {
    case 'd':
        return field('d', upTo(4));
    case 'm':
        return afterHour ? field('m', upTo(2)) : field('M', upTo(4)); // minutes, as in "hh:mm"
    case 'y':
        return Field{'y', run <= 2 ? 2 : 4, run};
    case 'h':
        return field('H', upTo(2));
    case 'n':
        return field('m', upTo(2));
    case 's':
        return field('s', upTo(2));
    case 'z':
        return Field{'z', run >= 3 ? 3 : 1, run};
    default:
        return std::nullopt;
    }
}

} // namespace

std::string workstationDatePattern(std::string_view p, const WorkstationFormat& workstation) {
    std::string out;
    std::string literal; // gathered, so that a run of text is one quoted piece
    const auto flush = [&] {
        appendQuoted(out, literal);
        literal.clear();
    };
    bool afterHour = false;
    for (std::size_t at = 0; at < p.size();) {
        const char c = lower(p[at]);
        if (c == '\'' || c == '"') {
            const std::size_t close = p.find(p[at], at + 1);
            const std::size_t end = close == std::string_view::npos ? p.size() : close;
            literal += p.substr(at + 1, end - at - 1);
            at = end == p.size() ? end : end + 1;
            continue;
        }
        if (const auto f = fieldOf(c, runOf(p, at), afterHour)) {
            flush();
            out.append(static_cast<std::size_t>(f->count), f->letter);
            at += f->used;
        } else {
            if (c == '/')
                literal += workstation.dateSeparator();
            else if (c == ':')
                literal += workstation.timeSeparator();
            else
                literal.push_back(p[at]);
            ++at;
        }
        // An "m" stands for minutes right after an hour, even across the separator.
        if (c == 'h')
            afterHour = true;
        else if (c != ':' && c != ' ' && c != 'm')
            afterHour = false;
    }
    flush();
    return out;
}

} // namespace kestros::reports
