#include "ledger/QuickSearch.h"

#include "data/dataset/ParallelWork.h"
#include "data/dataset/VisibleRows.h"
#include "data/format/DateTimeFormat.h"
#include "data/format/NumberFormat.h"
#include "data/table/TextCollation.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

namespace kestros {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

enum class Order { Other, Ascending, Descending };

// Whether the table's rows are in order of `field` alone, as a column sort
// leaves them (with or without regard to case: either way the rows are in
// order of their base letters first), and which way.
Order orderBy(const MemTable& table, const Field& field) {
    if (!table.indexName().empty()) {
        for (const IndexDef& d : table.indexDefs())
            if (sameName(d.name, table.indexName())) {
                if (!sameName(trimmed(d.fields), field.fieldName()))
                    return Order::Other;
                return d.options.descending ? Order::Descending : Order::Ascending;
            }
        return Order::Other;
    }
    return sameName(trimmed(table.indexFieldNames()), field.fieldName()) ? Order::Ascending : Order::Other;
}

std::string weightsOf(std::string_view text) {
    std::string w(2 * text.size(), '\0');
    w.resize(static_cast<std::size_t>(writePrimaryWeights(text, w.data()) - w.data()));
    return w;
}

// The first position in [lo, hi) where `holds` stops being true.
template <typename Pred> std::size_t partitionPoint(std::size_t lo, std::size_t hi, Pred holds) {
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (holds(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// In rows ordered by a text field, every value that begins with `prefix` has
// base letters that begin with those of `prefix`, and such values sit
// together: ascending, NULLs first, then lower weights, then this stretch,
// then higher; descending, the other way round, NULLs last. Binary searches
// find the stretch, so the scan reads only it.
void narrowToStretch(const CellColumn& cells, std::string_view prefix, Order order, std::size_t& from,
                     std::size_t& to) {
    const std::string key = weightsOf(prefix);
    const auto weightsAt = [&](std::size_t pos) { return weightsOf(cells.textOrEmpty(pos)); };
    const auto prefixed = [&](std::size_t pos) { return weightsAt(pos).starts_with(key); };
    if (order == Order::Ascending) {
        from = partitionPoint(from, to, [&](std::size_t pos) { return cells.isNull(pos); });
        from = partitionPoint(from, to, [&](std::size_t pos) { return weightsAt(pos) < key; });
    } else {
        to = partitionPoint(from, to, [&](std::size_t pos) { return !cells.isNull(pos); });
        from = partitionPoint(from, to, [&](std::size_t pos) {
            const std::string w = weightsAt(pos);
            return w > key && !w.starts_with(key);
        });
    }
    to = partitionPoint(from, to, prefixed);
}

// The first four bytes of a text as one number (zero-padded), and of a
// prefix with the mask of the bytes it has: a text that begins with the
// prefix has the prefix's bytes under the mask.
std::uint32_t firstBytes(std::string_view text) {
    std::uint32_t v = 0;
    if (text.size() >= 4)
        std::memcpy(&v, text.data(), 4); // one load, not a call: this runs for every row
    else
        std::memcpy(&v, text.data(), text.size());
    return v;
}
std::uint32_t firstBytesMask(std::size_t length) {
    std::uint32_t mask = 0;
    std::memset(&mask, 0xFF, std::min<std::size_t>(length, 4));
    return mask;
}

// One byte that sums up the first `length` bytes of a text (zero-padded
// past its end): a multiply of each eight-byte word, folded to the top byte.
std::uint8_t fingerprint(std::string_view text, std::size_t length) {
    static constexpr std::uint64_t kMix[] = {0x9E3779B97F4A7C15, 0xC2B2AE3D27D4EB4F, 0x165667B19E3779F9,
                                             0xD6E8FEB86659FD93};
    std::uint64_t h = 0;
    for (std::size_t i = 0; i < length; i += 8) {
        std::uint64_t word = 0;
        if (i < text.size())
            std::memcpy(&word, text.data() + i, std::min<std::size_t>(8, text.size() - i));
        h += word * kMix[i / 8];
    }
    return static_cast<std::uint8_t>(h >> 56);
}

bool beginsWith(const CellColumn& cells, std::size_t pos, std::string_view prefix) {
    const std::string_view text = cells.textOrEmpty(pos);
    return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), prefix.size()) == 0 &&
           !cells.isNull(pos);
}

// The plain scan, without a memory: the rule of the table's locate, a non-NULL
// value that begins with the text, bytes compared, read straight from the
// column. A NULL reads as an empty text, so it never passes the length test.
std::optional<std::size_t> scanTexts(const MemTable& table, const CellColumn& cells, std::string_view prefix,
                                     std::size_t from, std::size_t to) {
    // In a sort order the rows lie anywhere in memory: ask for the next ones'
    // bytes ahead of use, so the reads overlap. The stored order, filtered or
    // not, reads forwards, which the processor foresees by itself.
    const bool scattered = !table.indexName().empty() || !table.indexFieldNames().empty();
    const char first = prefix.front();
    for (std::size_t pos = from; pos < to; ++pos) {
        if (scattered && pos + 16 < to)
            cells.prefetchRow(pos + 16);
        if (scattered && pos + 8 < to)
            cells.prefetchText(pos + 8);
        const std::string_view text = cells.textOrEmpty(pos);
        if (!text.empty() && text.front() == first && beginsWith(cells, pos, prefix))
            return pos;
    }
    return std::nullopt;
}

} // namespace

// The search of a text field with a memory (QuickSearchMemory says what it
// keeps and why).
class TextPrefixSearch {
public:
    TextPrefixSearch(MemTable& table, const Field& field, QuickSearchMemory& memory)
        : table_(table), column_(field.column()), m_(memory) {}

    std::optional<std::size_t> find(const CellColumn& cells, std::string_view prefix, std::size_t from,
                                    std::size_t to, bool ordered) {
        if (!sameRows())
            forget();
        else if (!m_.text_.empty() && prefix.starts_with(m_.text_)) {
            if (!m_.foundAt_)
                return remember(prefix, std::nullopt);
            from = std::max(from, *m_.foundAt_);
        }
        if (ordered)
            return remember(prefix, scanTexts(table_, cells, prefix, from, to));
        const ColumnData& column = table_.data().columns[column_];
        const std::uint32_t* const first = firstBytesOfRows(column);
        // The longest beginning summed up that the typed text covers, if any.
        std::size_t level = std::size(QuickSearchMemory::kFingerprinted);
        while (level > 0 && prefix.size() < QuickSearchMemory::kFingerprinted[level - 1])
            --level;
        const std::uint8_t* const printed = level > 0 ? fingerprintsOfRows(column, level - 1) : nullptr;
        const std::uint8_t print = level > 0 ? fingerprint(prefix, QuickSearchMemory::kFingerprinted[level - 1]) : 0;
        const std::uint32_t mask = firstBytesMask(prefix.size());
        const std::uint32_t key = firstBytes(prefix) & mask;
        const auto mayMatch = [&](std::size_t row) {
            return (!printed || printed[row] == print) && (first[row] & mask) == key;
        };
        if (m_.storedOrder_) { // positions are rows
            if (printed) { // a byte a row: the library's search for a byte goes fastest
                for (std::size_t pos = from; pos < to; ++pos) {
                    const void* next = std::memchr(printed + pos, print, to - pos);
                    if (!next)
                        break;
                    pos = static_cast<std::size_t>(static_cast<const std::uint8_t*>(next) - printed);
                    if ((first[pos] & mask) == key && beginsWith(cells, pos, prefix))
                        return remember(prefix, pos);
                }
                return remember(prefix, std::nullopt);
            }
            for (std::size_t pos = from; pos < to; ++pos)
                if (mayMatch(pos) && beginsWith(cells, pos, prefix))
                    return remember(prefix, pos);
            return remember(prefix, std::nullopt);
        }
        // The rows that may match, marked in stored order; then the order,
        // read forwards, for the first of them that does.
        const std::size_t rows = column.size();
        std::vector<std::uint64_t> marked((rows + 63) / 64);
        bool any = false;
        for (std::size_t row = 0; row < rows; ++row)
            if (mayMatch(row)) {
                marked[row >> 6] |= std::uint64_t{1} << (row & 63);
                any = true;
            }
        if (any)
            for (std::size_t pos = from; pos < to; ++pos) {
                const std::size_t row = cells.row(pos);
                if (((marked[row >> 6] >> (row & 63)) & 1u) && beginsWith(cells, pos, prefix))
                    return remember(prefix, pos);
            }
        return remember(prefix, std::nullopt);
    }

private:
    bool sameRows() const {
        const auto& data = table_.sharedData();
        const auto& order = table_.sharedOrder();
        const auto same = [](const auto& weak, const auto& shared) {
            return !weak.expired() && !weak.owner_before(shared) && !shared.owner_before(weak);
        };
        return m_.column_ == column_ && same(m_.data_, data) &&
               (order ? !m_.storedOrder_ && same(m_.order_, order) : m_.storedOrder_);
    }

    // The first bytes belong to the rows' data, whatever their order.
    void forget() {
        if (m_.column_ != column_ || m_.data_.owner_before(table_.sharedData()) ||
            table_.sharedData().owner_before(m_.data_) || m_.data_.expired()) {
            m_.firstBytes_.reset();
            for (auto& printed : m_.fingerprints_)
                printed.reset();
            m_.rows_ = 0;
        }
        m_.data_ = table_.sharedData();
        m_.order_ = table_.sharedOrder();
        m_.storedOrder_ = !table_.sharedOrder();
        m_.column_ = column_;
        m_.text_.clear();
        m_.foundAt_.reset();
    }

    std::optional<std::size_t> remember(std::string_view prefix, std::optional<std::size_t> at) {
        m_.text_ = prefix;
        m_.foundAt_ = at;
        return at;
    }

    // The first bytes of every row, made once for the data (on several threads).
    const std::uint32_t* firstBytesOfRows(const ColumnData& column) {
        if (!m_.firstBytes_ || m_.rows_ != column.size()) {
            const std::size_t rows = column.size();
            auto first = std::make_unique_for_overwrite<std::uint32_t[]>(rows);
            forEachRow(rows, [&](std::size_t row) { first[row] = firstBytes(column.textAt(row)); });
            for (auto& printed : m_.fingerprints_)
                printed.reset();
            m_.firstBytes_ = std::move(first);
            m_.rows_ = rows;
        }
        return m_.firstBytes_.get();
    }

    // The fingerprints of one length, made when a text that long is first
    // typed: each costs a pass over the texts, which most searches never need.
    const std::uint8_t* fingerprintsOfRows(const ColumnData& column, std::size_t level) {
        auto& printed = m_.fingerprints_[level];
        if (!printed) {
            const std::size_t rows = column.size();
            const std::size_t length = QuickSearchMemory::kFingerprinted[level];
            auto made = std::make_unique_for_overwrite<std::uint8_t[]>(rows);
            forEachRow(rows, [&](std::size_t row) { made[row] = fingerprint(column.textAt(row), length); });
            printed = std::move(made);
        }
        return printed.get();
    }

    template <typename Work> static void forEachRow(std::size_t rows, const Work& work) {
        constexpr std::size_t kRowsPerItem = 65536;
        forEachInParallel((rows + kRowsPerItem - 1) / kRowsPerItem, workThreads(rows, 2 * kRowsPerItem),
                          [&](std::size_t item) {
                              const std::size_t end = std::min(rows, (item + 1) * kRowsPerItem);
                              for (std::size_t row = item * kRowsPerItem; row < end; ++row)
                                  work(row);
                          });
    }

    MemTable& table_;
    std::size_t column_;
    QuickSearchMemory& m_;
};

namespace {

void locateTextPrefix(MemTable& table, const Field& field, std::string_view prefix, QuickSearchMemory* memory) {
    const CellColumn cells = VisibleRows(table).column(field);
    std::size_t from = 0, to = table.recordCount();
    const Order order = orderBy(table, field);
    const bool ordered = order != Order::Other;
    if (ordered)
        narrowToStretch(cells, prefix, order, from, to);
    const std::optional<std::size_t> at = memory ? TextPrefixSearch(table, field, *memory).find(cells, prefix, from, to, ordered)
                                                 : scanTexts(table, cells, prefix, from, to);
    if (at)
        table.setRecNo(static_cast<int>(*at + 1));
}

} // namespace

QuickSearchMemory::QuickSearchMemory() = default;
QuickSearchMemory::~QuickSearchMemory() = default;

std::size_t QuickSearchMemory::memoryBytes() const {
    return sizeof(*this) + rows_ * (sizeof(std::uint32_t) + std::size(fingerprints_)) + text_.capacity();
}

void quickSearchKey(MemTable& table, const Value& key, const Field* field, QuickSearchMemory* memory) noexcept {
    if (key.isNull() || !field)
        return;
    try {
        if (key.isString() && table.isActive() && table.findField(field->fieldName()) == field &&
            isTextual(table.data().columns[field->column()].type())) {
            const std::string text = key.asString();
            if (!text.empty())
                locateTextPrefix(table, *field, text, memory);
            return;
        }
        table.locate(field->fieldName(), key, LocateOptions{.caseInsensitive = false, .partialKey = true});
    } catch (...) {
        // Half-typed or unconvertible input is normal while typing.
    }
}

void quickSearch(MemTable& table, const std::string& text, const Field* field) noexcept {
    if (text.empty())
        return;
    try {
        quickSearchKey(table, Value(text), field);
    } catch (...) {
        // Building the key can only fail for want of memory; the search is a convenience.
    }
}

void quickSearchText(MemTable& table, std::string_view text, const Field* field, const WorkstationFormat& format,
                     QuickSearchMemory* memory) noexcept {
    if (text.empty() || !field)
        return;
    try {
        const DataType type = field->dataType();
        std::optional<Value> key;
        if (type == DataType::Date || type == DataType::DateTime || type == DataType::TimeStamp) {
            if (const auto d = readDate(text, format))
                key = Value(*d);
        } else if (type == DataType::Time) {
            if (const auto t = readTime(text, format))
                key = Value(*t);
        } else if (isFloating(type)) {
            if (const auto v = readNumber(text, format.numbers))
                key = Value(*v);
        } else if (isIntegral(type)) {
            if (const auto v = readInteger(text, format.numbers))
                key = Value(*v);
        } else {
            key = Value(std::string(text));
        }
        if (key)
            quickSearchKey(table, *key, field, memory);
    } catch (...) {
        // Building the key can only fail for want of memory; the search is a convenience.
    }
}

} // namespace kestros
