/*
 * Turns a saved view into one line of text and back, and judges which names a view may have. The
 * text nests three levels of separators: semicolons between pairs, commas between columns, colons
 * inside a column, filter or sort. Writing escapes each free text before joining, and reading
 * splits first and decodes the pieces afterwards, so a separator inside a value is never taken for
 * a real one. The small readers return nullopt for anything malformed, which readSavedView turns
 * into a reason for its caller.
 */
#include "ledger/SavedView.h"

#include <charconv>
#include <cstdio>

namespace kestros {
namespace {

// The percent sign belongs here because it starts an escape; left as it is, a typed "%41" would
// come back as "A".
constexpr std::string_view kReserved = "%;=,:";

std::string encoded(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Plain char may be signed, and then bytes from 0x80 up would be negative and count as
        // control characters. As unsigned they pass unchanged, so accented UTF-8 letters stay
        // readable, while "A;B" becomes "A%3BB".
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || kReserved.find(c) != std::string_view::npos) {
            // Room for the percent sign, two digits and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        // Both digits must lie inside the text: "%4" has size 2, so at i = 0 the test 2 >= 2
        // refuses it.
        if (i + 2 >= text.size())
            return std::nullopt;
        const auto r = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        // from_chars stops quietly at the first character that is no hex digit, so the end pointer
        // is checked too: "%4G" converts the 4 but is refused.
        if (r.ec != std::errc() || r.ptr != text.data() + i + 3)
            return std::nullopt;
        out += static_cast<char>(value);
        // Passes over the two digits; the loop's own step passes over the percent sign.
        i += 2;
    }
    return out;
}

// The end of the text counts as a separator, so n separators give n + 1 parts, empty ones
// included: "a,,b" gives three, and an empty text gives one empty part. The parts point into
// `text` and must not outlive its characters.
std::vector<std::string_view> split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == at) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

// The whole text must be a number within low and high, both included. "12x" fails on the end
// pointer, and a value too large for int fails on the error code.
std::optional<int> number(std::string_view text, int low, int high) {
    int v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || v < low || v > high)
        return std::nullopt;
    return v;
}

std::optional<std::vector<GridColumn>> readColumns(std::string_view text) {
    std::vector<GridColumn> columns;
    // Split would return one empty item here, which fails the three-part test below; an empty list
    // is valid and means no columns were saved.
    if (text.empty())
        return columns;
    for (const std::string_view item : split(text, ',')) {
        const std::vector<std::string_view> parts = split(item, ':');
        if (parts.size() != 3)
            return std::nullopt;
        const auto field = decoded(parts[0]);
        const auto shown = number(parts[1], 0, 1);
        const auto width = number(parts[2], 0, 10000);
        if (!field || field->empty() || !shown || !width)
            return std::nullopt;
        GridColumn c;
        c.fieldName = *field;
        c.visible = *shown == 1;
        c.width = *width;
        columns.push_back(std::move(c));
    }
    return columns;
}

std::optional<FilterSetting> readFilter(std::string_view text) {
    const std::vector<std::string_view> parts = split(text, ':');
    // The count is exact because colons inside values are escaped. "VALOR:4:100:" still has four
    // parts, the last being an empty second value.
    if (parts.size() != 4)
        return std::nullopt;
    const auto field = decoded(parts[0]);
    // The upper bound keeps the cast below within the list of conditions. The text stores
    // positions, so reordering that list would change what saved filters mean.
    const auto condition = number(parts[1], 0, static_cast<int>(kFilterConditionCount) - 1);
    const auto value1 = decoded(parts[2]);
    const auto value2 = decoded(parts[3]);
    if (!field || field->empty() || !condition || !value1 || !value2)
        return std::nullopt;
    return FilterSetting{*field, static_cast<FilterCondition>(*condition), *value1, *value2};
}

std::optional<SavedView::Sort> readSort(std::string_view text) {
    const std::vector<std::string_view> parts = split(text, ':');
    if (parts.size() != 2 || (parts[1] != "asc" && parts[1] != "desc"))
        return std::nullopt;
    const auto field = decoded(parts[0]);
    if (!field || field->empty())
        return std::nullopt;
    return SavedView::Sort{*field, parts[1] == "desc"};
}

} // namespace

// Filter and sort are written only when set, and the reader leaves them empty when their keys are
// missing. A new free-text value must go through encoded() before it is joined, or its separators
// would break the line.
std::string savedViewText(const SavedView& view) {
    std::string text = "v=1;periodo=" + encoded(periodRuleText(view.period));
    text += ";cd=" + (view.allCentres ? std::string("*") : encoded(view.centre));
    text += ";favorecido=" + encoded(view.payee);
    if (view.filter)
        text += ";filtro=" + encoded(view.filter->fieldName) + ":" +
                std::to_string(static_cast<int>(view.filter->condition)) + ":" + encoded(view.filter->value1) + ":" +
                encoded(view.filter->value2);
    text += ";colunas=";
    for (std::size_t i = 0; i < view.columns.size(); ++i) {
        const GridColumn& c = view.columns[i];
        text += (i ? "," : "") + encoded(c.fieldName) + ":" + (c.visible ? "1" : "0") + ":" + std::to_string(c.width);
    }
    if (view.sort)
        text += ";ordem=" + encoded(view.sort->fieldName) + (view.sort->descending ? ":desc" : ":asc");
    return text;
}

std::optional<SavedView> readSavedView(std::string name, std::string_view text, std::string* why) {
    // `why` is written only on failure, so a caller can tell a damaged text by its being filled.
    const auto damaged = [why](std::string reason) -> std::optional<SavedView> {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
    SavedView view;
    view.name = std::move(name);
    bool version = false, period = false;
    for (const std::string_view pair : split(text, ';')) {
        // Empty pieces, such as the one after a trailing semicolon, are harmless.
        if (pair.empty())
            continue;
        const std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos)
            return damaged("um trecho sem \"=\"");
        const std::string_view key = pair.substr(0, eq), value = pair.substr(eq + 1);
        if (key == "v") {
            if (value != "1")
                return damaged("versão desconhecida (" + std::string(value) + ")");
            // Version and period are the two required keys, checked after the loop because pairs
            // may come in any order. Other keys keep the struct's defaults when missing, and a
            // repeated key takes its last value.
            version = true;
        } else if (key == "periodo") {
            const auto ruleText = decoded(value);
            const auto rule = ruleText ? readPeriodRule(*ruleText) : std::nullopt;
            if (!rule)
                return damaged("período ilegível");
            view.period = *rule;
            period = true;
        } else if (key == "cd") {
            // The star is compared before decoding, and the centre is then left empty.
            view.allCentres = value == "*";
            const auto centre = view.allCentres ? std::optional<std::string>("") : decoded(value);
            if (!centre)
                return damaged("CD ilegível");
            view.centre = *centre;
        } else if (key == "favorecido") {
            const auto payee = decoded(value);
            if (!payee)
                return damaged("favorecido ilegível");
            view.payee = *payee;
        } else if (key == "filtro") {
            view.filter = readFilter(value);
            if (!view.filter)
                return damaged("filtro ilegível");
        } else if (key == "colunas") {
            const auto columns = readColumns(value);
            if (!columns)
                return damaged("colunas ilegíveis");
            view.columns = *columns;
        } else if (key == "ordem") {
            view.sort = readSort(value);
            if (!view.sort)
                return damaged("ordem ilegível");
        }
    }
    if (!version)
        return damaged("sem versão");
    if (!period)
        return damaged("sem período");
    return view;
}

bool isPlainViewName(std::string_view name) {
    // The size limit is in bytes: sixty characters of at most four UTF-8 bytes each make 240.
    if (name.empty() || name.size() > 240 || name.front() == ' ' || name.back() == ' ')
        return false;
    std::size_t characters = 0;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || std::string_view("/\\=[];").find(c) != std::string_view::npos)
            return false;
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so "São" is four
        // bytes but three characters.
        if ((u & 0xC0) != 0x80)
            ++characters;
    }
    return characters <= 60;
}

} // namespace kestros
