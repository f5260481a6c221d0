#include "ledger/GridColumnMemory.h"

#include "ledger/GridColumnRecord.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <numeric>
#include <tuple>

namespace kestros {
namespace columnmemory {
namespace {

// Wider than any screen is a damaged value, not a choice.
constexpr int kMaxWidth = 10000;
constexpr int kMaxPlace = 10000;

std::optional<int> readWhole(std::string_view text) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return v;
}

} // namespace

std::string layoutText(Place place) { return std::to_string(place.place) + "," + std::to_string(place.width); }

std::optional<Place> readLayoutText(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const auto place = readWhole(text.substr(0, comma));
    const auto width = readWhole(text.substr(comma + 1));
    if (!place || !width || *place < 0 || *place > kMaxPlace || *width < 0 || *width > kMaxWidth)
        return std::nullopt;
    return Place{*place, *width};
}

std::vector<GridColumn> recall(std::vector<GridColumn> defaults, const Lookup& shown, const Lookup& layout) {
    // Sort keys: the recorded place, else the default index; both count the
    // same way, so columns without a record stay about where they were, and
    // on a tie the recorded place wins.
    struct Key {
        int place;
        bool unrecorded;
        std::size_t index;
        bool operator<(const Key& o) const {
            return std::tie(place, unrecorded, index) < std::tie(o.place, o.unrecorded, o.index);
        }
    };
    std::vector<Key> keys(defaults.size());
    for (std::size_t i = 0; i < defaults.size(); ++i) {
        GridColumn& c = defaults[i];
        keys[i] = Key{static_cast<int>(i), true, i};
        if (const auto v = shown(c.fieldName); v == "1" || v == "0")
            c.visible = *v == "1";
        if (const auto text = layout(c.fieldName))
            if (const auto p = readLayoutText(*text)) {
                c.width = p->width;
                keys[i] = Key{p->place, false, i};
            }
    }
    std::vector<std::size_t> order(defaults.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<GridColumn> columns;
    columns.reserve(defaults.size());
    for (const std::size_t i : order)
        columns.push_back(std::move(defaults[i]));
    return columns;
}

} // namespace columnmemory

std::vector<GridColumn> recallGridColumns(std::vector<GridColumn> defaults, const std::string& shownSubkey,
                                          const std::string& layoutSubkey) {
    try {
        const GridColumnRecord shown(shownSubkey);
        const GridColumnRecord layout(layoutSubkey);
        return columnmemory::recall(
            std::move(defaults), [&](const std::string& name) { return shown.readText(name); },
            [&](const std::string& name) { return layout.readText(name); });
    } catch (const std::exception&) {
        // No record to read (a profile without settings, a folder that cannot
        // be made): the window opens with its own columns.
        return defaults;
    }
}

void rememberGridColumns(const std::vector<GridColumn>& columns, const std::string& shownSubkey,
                         const std::string& layoutSubkey) {
    GridColumnRecord shown(shownSubkey);
    GridColumnRecord layout(layoutSubkey);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        shown.write(columns[i].fieldName, columns[i].visible);
        layout.writeText(columns[i].fieldName,
                         columnmemory::layoutText({static_cast<int>(i), std::max(columns[i].width, 0)}));
    }
}

} // namespace kestros
