/*
 * Merges the payee tables of several centres into one sorted list of names with a grid of codes
 * beside it. Usable rows are gathered as entries, sorted by name and folded, so that equal
 * neighbours share one name. Each centre has one code slot per name, so a single name index serves
 * every centre in codeIn and find.
 */
#include "ledger/PayeesByName.h"

#include "data/table/TextCollation.h"

#include <algorithm>

namespace kestros {
namespace {

std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    // A text of blanks alone has already returned empty above, so both searches find a character
    // here.
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::optional<std::size_t> columnNamed(const TableData& t, std::string_view name) {
    for (std::size_t c = 0; c < t.fields.size(); ++c)
        if (textEquals(t.fields[c].name, name, true))
            return c;
    return std::nullopt;
}

// One usable row of one centre; `centre` is the table's place in the list given to `of`, and later
// picks the row of codes_.
struct Entry {
    std::string name;
    std::size_t centre;
    std::int64_t code;
};

} // namespace

PayeesByName PayeesByName::of(const std::vector<const TableData*>& centres) {
    std::vector<Entry> entries;
    for (std::size_t c = 0; c < centres.size(); ++c) {
        const TableData* t = centres[c];
        if (!t)
            continue;
        const auto codigo = columnNamed(*t, "CODIGO");
        const auto nome = columnNamed(*t, "NOME");
        // A table lacking either column counts like a null one: its centre keeps its place but has
        // no codes.
        if (!codigo || !nome)
            continue;
        for (std::size_t r = 0; r < t->rowCount; ++r) {
            if (t->columns[*codigo].isNull(r) || t->columns[*nome].isNull(r))
                continue;
            const std::string name(trimmed(t->value(r, *nome).asString()));
            if (!name.empty())
                entries.push_back({name, c, t->value(r, *codigo).asInt64()});
        }
    }
    // Names equal but for case sort next to each other.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return compareText(a.name, b.name, true) < 0; });

    PayeesByName payees;
    payees.codes_.assign(centres.size(), {});
    std::size_t spelledBy = 0; // the centre whose spelling the last name shows
    for (const Entry& e : entries) {
        if (payees.names_.empty() || !textEquals(payees.names_.back(), e.name, true)) {
            payees.names_.push_back(e.name);
            spelledBy = e.centre;
            // Every centre gets an empty slot for the new name, which keeps each row of codes_ as
            // long as names_; codeIn relies on that when it checks the name against names_ alone.
            for (auto& codes : payees.codes_)
                codes.emplace_back();
        } else if (e.centre < spelledBy) {
            payees.names_.back() = e.name;
            spelledBy = e.centre;
        }
        std::optional<std::int64_t>& code = payees.codes_[e.centre].back();
        // Codes 12 and 7 under one name in one centre leave 7, whichever comes first.
        if (!code || e.code < *code)
            code = e.code;
    }
    return payees;
}

std::optional<std::string> PayeesByName::codeIn(std::size_t centre, std::size_t name) const {
    if (centre >= codes_.size() || name >= names_.size() || !codes_[centre][name])
        return std::nullopt;
    return std::to_string(*codes_[centre][name]);
}

std::optional<std::size_t> PayeesByName::find(const std::string& name) const {
    const std::string_view wanted = trimmed(name);
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (textEquals(names_[i], wanted, true))
            return i;
    return std::nullopt;
}

} // namespace kestros
