#include "data/dataset/RowSorter.h"

#include "data/dataset/ParallelWork.h"
#include "data/table/TextCollation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace kestros {
namespace {

template <typename T> int cmpFixed(const ColumnData& c, std::size_t a, std::size_t b) {
    const T x = c.fixedAt<T>(a), y = c.fixedAt<T>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int compareCells(const ColumnData& c, std::size_t a, std::size_t b, bool caseInsensitive) {
    const bool na = c.isNull(a), nb = c.isNull(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1); // NULLs sort first
    switch (c.type()) {
    case DataType::Boolean:
        return cmpFixed<std::uint8_t>(c, a, b);
    case DataType::SmallInt:
        return cmpFixed<std::int16_t>(c, a, b);
    case DataType::Word:
        return cmpFixed<std::uint16_t>(c, a, b);
    case DataType::Integer:
    case DataType::AutoInc:
    case DataType::Date:
        return cmpFixed<std::int32_t>(c, a, b);
    case DataType::Time:
        return cmpFixed<std::uint32_t>(c, a, b);
    case DataType::LargeInt:
    case DataType::BCD:
    case DataType::FMTBcd:
        return cmpFixed<std::int64_t>(c, a, b);
    case DataType::Float:
    case DataType::Currency:
        return cmpFixed<double>(c, a, b);
    case DataType::DateTime:
    case DataType::TimeStamp: {
        const auto order = c.dateTimeAt(a) <=> c.dateTimeAt(b);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    default:
        return compareText(c.textAt(a), c.textAt(b), caseInsensitive);
    }
}

void prefetch([[maybe_unused]] const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#endif
}

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

// A fixed-width value as an unsigned number that orders as the value does
// (compareCells' order), so that a radix sort can order it.
template <typename Read> void forEachOrderedKey(const ColumnData& c, Read&& read) {
    switch (c.type()) {
    case DataType::Boolean:
        read([&](std::size_t r) { return std::uint64_t{c.fixedAt<std::uint8_t>(r)}; });
        return;
    case DataType::SmallInt:
        read([&](std::size_t r) { return std::uint64_t{static_cast<std::uint16_t>(c.fixedAt<std::int16_t>(r))} ^ 0x8000u; });
        return;
    case DataType::Word:
        read([&](std::size_t r) { return std::uint64_t{c.fixedAt<std::uint16_t>(r)}; });
        return;
    case DataType::Integer:
    case DataType::AutoInc:
    case DataType::Date:
        read([&](std::size_t r) {
            return std::uint64_t{static_cast<std::uint32_t>(c.fixedAt<std::int32_t>(r))} ^ 0x80000000u;
        });
        return;
    case DataType::Time:
        read([&](std::size_t r) { return std::uint64_t{c.fixedAt<std::uint32_t>(r)}; });
        return;
    case DataType::LargeInt:
    case DataType::BCD:
    case DataType::FMTBcd:
        read([&](std::size_t r) { return static_cast<std::uint64_t>(c.fixedAt<std::int64_t>(r)) ^ kSignBit; });
        return;
    case DataType::Float:
    case DataType::Currency:
        read([&](std::size_t r) {
            const double v = c.fixedAt<double>(r);
            const auto bits = std::bit_cast<std::uint64_t>(v == 0.0 ? 0.0 : v); // -0 equals 0
            return (bits & kSignBit) ? ~bits : bits | kSignBit;
        });
        return;
    case DataType::DateTime:
    case DataType::TimeStamp:
        read([&](std::size_t r) {
            const DateTime dt = c.dateTimeAt(r);
            return (std::uint64_t{static_cast<std::uint32_t>(dt.days) ^ 0x80000000u} << 32) | dt.ticks;
        });
        return;
    default:
        read([&](std::size_t r) { return std::uint64_t{r}; }); // not reached: texts have weights
        return;
    }
}

struct KeyedRow {
    std::uint64_t key;
    std::uint32_t row;
};

// A stable least-significant-digit radix sort, a byte per pass; passes
// whose byte is the same in every key are skipped.
void radixSort(std::vector<KeyedRow>& rows) {
    const std::size_t n = rows.size();
    std::array<std::array<std::size_t, 256>, 8> counts{};
    for (const KeyedRow& r : rows)
        for (unsigned d = 0; d < 8; ++d)
            ++counts[d][(r.key >> (8 * d)) & 0xFF];
    std::vector<KeyedRow> other(n);
    for (unsigned d = 0; d < 8; ++d) {
        auto& count = counts[d];
        if (std::find(count.begin(), count.end(), n) != count.end())
            continue;
        std::size_t at = 0;
        for (std::size_t& c : count)
            at += std::exchange(c, at);
        for (const KeyedRow& r : rows)
            other[count[(r.key >> (8 * d)) & 0xFF]++] = r;
        rows.swap(other);
    }
}

template <typename Same, typename Then>
void eachGroup(const std::vector<RowSorter::Entry>& entries, std::size_t lo, std::size_t hi, Same same, Then then) {
    for (std::size_t i = lo; i < hi;) {
        std::size_t j = i + 1;
        while (j < hi && same(entries[i], entries[j]))
            ++j;
        then(i, j);
        i = j;
    }
}

// Entries arrive in row order within a tie, and texts often share whole
// stretches (the same first words, the same value): checking first spares
// sorting what is in order already.
template <typename Iter, typename Less> void sortUnlessSorted(Iter first, Iter last, Less less) {
    if (!std::is_sorted(first, last, less))
        std::sort(first, last, less);
}

constexpr std::size_t kPassBytes = 16;
constexpr std::uint32_t kContinues = kPassBytes + 2;
// Runs this long are worth a wave of their own.
constexpr std::size_t kLongRun = 8192;

} // namespace

// The base-letter weights of every row of one text column
// (writePrimaryWeights), made once per sort rather than once per comparison,
// on several threads. A row's weights start at twice its text's offset: they
// are never longer than twice the text, so each row has its room, and the
// threads write apart. Where a row's weights are and how long they are sit
// side by side, so that a row read out of order costs one cache line there.
class TextWeights {
public:
    explicit TextWeights(const ColumnData& c) {
        const std::size_t n = c.size();
        // Left uninitialised: only what the weights fill is ever read.
        capacity_ = 2 * c.chars().size() + 1;
        bytes_ = std::make_unique_for_overwrite<char[]>(capacity_);
        places_ = std::make_unique_for_overwrite<Place[]>(n);
        constexpr std::size_t kRowsPerItem = 16384;
        forEachInParallel((n + kRowsPerItem - 1) / kRowsPerItem, workThreads(n, 4 * kRowsPerItem),
                          [&](std::size_t item) {
                              const std::size_t to = std::min(n, (item + 1) * kRowsPerItem);
                              for (std::size_t row = item * kRowsPerItem; row < to; ++row) {
                                  const auto [start, end] = c.offsets().span(row);
                                  char* const begin = bytes_.get() + 2 * std::size_t{start};
                                  const std::string_view text(c.chars().data() + start, end - start);
                                  places_[row] = Place{
                                      start, c.isNull(row) ? 0
                                                           : static_cast<std::uint32_t>(
                                                                 writePrimaryWeights(text, begin) - begin)};
                              }
                          });
    }

    std::size_t size(std::size_t row) const { return places_[row].length; }

    void prefetchOffset(std::size_t row) const { prefetch(&places_[row]); }
    void prefetchChunk(std::size_t row, std::size_t from) const {
        prefetch(bytes_.get() + std::min(2 * std::size_t{places_[row].offset} + from, capacity_ - 1));
    }

    // Bytes [from, from + 8) of a row's weights as a big-endian number,
    // zero-padded past the row's end.
    std::uint64_t chunk(std::size_t row, std::size_t from) const {
        const Place place = places_[row];
        if (from >= place.length)
            return 0;
        unsigned char b[8] = {};
        std::memcpy(b, bytes_.get() + 2 * std::size_t{place.offset} + from,
                    std::min<std::size_t>(place.length - from, 8));
        std::uint64_t v = 0;
        for (const unsigned char x : b)
            v = (v << 8) | x;
        return v;
    }

private:
    struct Place {
        std::uint32_t offset; // the text's, in the column
        std::uint32_t length; // of the weights
    };
    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0;
    std::unique_ptr<Place[]> places_;
};

RowSorter::RowSorter(std::vector<Key> keys) : keys_(std::move(keys)), weights_(keys_.size()) {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].column->isVariable() && isTextual(keys_[i].column->type()))
            weights_[i] = std::make_unique<TextWeights>(*keys_[i].column);
}

RowSorter::~RowSorter() = default;

void RowSorter::sort(std::vector<std::uint32_t>& rows) {
    entries_.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        entries_[i] = Entry{0, 0, 0, rows[i]};
    if (!keys_.empty()) { // without keys, the stored order it is
        if (weights_[0])
            sortFirstKeyByText();
        else if (!keys_[0].column->isVariable())
            sortFirstKeyByNumber();
        else
            sortRange(0, entries_.size(), 0, 0);
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = entries_[i].row;
}

// Key and row pairs, radix sorted: the NULLs aside in row order, before the
// values (after them when descending). Each entry keeps its key in `chunk`
// and 0 (NULL) or 1 in `rest`, so that the rows tied on this key can go on to
// the next one.
void RowSorter::sortFirstKeyByNumber() {
    const Key& k = keys_[0];
    const ColumnData& c = *k.column;
    const std::uint64_t flip = k.descending ? ~std::uint64_t{0} : 0;
    std::vector<std::uint32_t> nulls;
    std::vector<KeyedRow> keyed;
    keyed.reserve(entries_.size());
    forEachOrderedKey(c, [&](auto keyOf) {
        for (const Entry& e : entries_) {
            if (c.isNull(e.row))
                nulls.push_back(e.row);
            else
                keyed.push_back(KeyedRow{keyOf(e.row) ^ flip, e.row});
        }
    });
    radixSort(keyed);
    std::size_t at = 0;
    const auto putNulls = [&] {
        for (const std::uint32_t row : nulls)
            entries_[at++] = Entry{0, 0, 0, row};
    };
    if (!k.descending)
        putNulls();
    for (const KeyedRow& r : keyed)
        entries_[at++] = Entry{r.key, 0, 1, r.row};
    if (k.descending)
        putNulls();
    if (keys_.size() > 1)
        eachGroup(
            entries_, 0, entries_.size(),
            [](const Entry& a, const Entry& b) { return a.rest == b.rest && a.chunk == b.chunk; },
            [&](std::size_t i, std::size_t j) { sortRange(i, j, 1, 0); });
}

// The first pass's weights of every row, loaded on several threads; the rows
// split by their first two weight bytes (a stable counting sort), and each
// stretch sorted on its own, several at once.
void RowSorter::sortFirstKeyByText() {
    const std::size_t n = entries_.size();
    constexpr std::size_t kRowsPerItem = 16384;
    forEachInParallel((n + kRowsPerItem - 1) / kRowsPerItem, workThreads(n, 4 * kRowsPerItem), [&](std::size_t item) {
        loadChunks(item * kRowsPerItem, std::min(n, (item + 1) * kRowsPerItem), 0, 0);
    });

    const bool descending = keys_[0].descending;
    const auto bucketOf = [descending](const Entry& e) {
        const auto top = static_cast<std::size_t>(e.chunk >> 48);
        return descending ? 0xFFFF - top : top;
    };
    std::vector<std::size_t> starts(0x10001, 0);
    for (const Entry& e : entries_)
        ++starts[bucketOf(e) + 1];
    for (std::size_t b = 1; b < starts.size(); ++b)
        starts[b] += starts[b - 1];
    {
        std::vector<std::size_t> at(starts.begin(), starts.end() - 1);
        std::vector<Entry> split(n);
        for (const Entry& e : entries_)
            split[at[bucketOf(e)]++] = e;
        entries_.swap(split);
    }
    // The stretches go to the threads in waves: a wave sorts its stretches,
    // and the long runs they leave tied, to be sorted on the next sixteen
    // bytes, make the next wave, so that one long run does not keep a thread
    // busy while the others wait.
    std::vector<Stretch> wave;
    for (std::size_t b = 0; b + 1 < starts.size(); ++b)
        if (starts[b + 1] - starts[b] > 1)
            wave.push_back(Stretch{starts[b], starts[b + 1], 0, true});
    const unsigned threads = workThreads(n, 4 * kRowsPerItem);
    while (!wave.empty()) {
        // The longest first, so that no thread is left with a long one at the end.
        std::sort(wave.begin(), wave.end(), [](const Stretch& a, const Stretch& b) { return a.hi - a.lo > b.hi - b.lo; });
        std::vector<std::vector<Stretch>> left(wave.size());
        forEachInParallel(wave.size(), threads, [&](std::size_t s) {
            const Stretch& st = wave[s];
            if (!st.loaded)
                loadChunks(st.lo, st.hi, 0, st.depth);
            sortLoaded(st.lo, st.hi, 0, st.depth, threads > 1 ? &left[s] : nullptr);
        });
        wave.clear();
        for (const auto& l : left)
            wave.insert(wave.end(), l.begin(), l.end());
    }
}

void RowSorter::loadChunks(std::size_t lo, std::size_t hi, std::size_t key, std::size_t depth) {
    const Key& k = keys_[key];
    const TextWeights& w = *weights_[key];
    const std::size_t from = depth * kPassBytes;
    const Iter first = entries_.begin() + static_cast<std::ptrdiff_t>(lo);
    const std::size_t count = hi - lo;
    for (std::size_t i = 0; i < count; ++i) {
        // Past the first pass the rows come in no useful order: ask for
        // their weights ahead of use, so the reads overlap.
        if (i + 32 < count)
            w.prefetchOffset(first[static_cast<std::ptrdiff_t>(i + 32)].row);
        if (i + 16 < count)
            w.prefetchChunk(first[static_cast<std::ptrdiff_t>(i + 16)].row, from);
        const Iter e = first + static_cast<std::ptrdiff_t>(i);
        if (depth == 0 && k.column->isNull(e->row)) {
            e->chunk = e->chunk2 = 0;
            e->rest = 0;
            continue;
        }
        const std::size_t size = w.size(e->row);
        e->chunk = w.chunk(e->row, from);
        e->chunk2 = w.chunk(e->row, from + 8);
        e->rest = size > from + kPassBytes ? kContinues : static_cast<std::uint32_t>(size - from + 1);
    }
}

void RowSorter::sortRange(std::size_t lo, std::size_t hi, std::size_t key, std::size_t depth) {
    if (hi - lo < 2)
        return;
    const Iter first = entries_.begin() + static_cast<std::ptrdiff_t>(lo);
    const Iter last = entries_.begin() + static_cast<std::ptrdiff_t>(hi);
    if (key == keys_.size()) {
        std::sort(first, last, [](const Entry& a, const Entry& b) { return a.row < b.row; });
        return;
    }
    const Key& k = keys_[key];
    if (!weights_[key]) {
        sortBy(first, last, key, [&](const Entry& a, const Entry& b) {
            return compareCells(*k.column, a.row, b.row, k.caseInsensitive);
        });
        return;
    }
    loadChunks(lo, hi, key, depth);
    sortLoaded(lo, hi, key, depth, nullptr);
}

// Orders entries whose chunks for this pass are loaded, then hands each run
// of equal chunks on: to the next sixteen bytes (or, when long and `later` is
// given, to `later` for that), to the next key (NULLs), or to compareText
// (equal weights).
void RowSorter::sortLoaded(std::size_t lo, std::size_t hi, std::size_t key, std::size_t depth,
                           std::vector<Stretch>* later) {
    if (hi - lo < 2)
        return;
    const Key& k = keys_[key];
    const Iter first = entries_.begin() + static_cast<std::ptrdiff_t>(lo);
    const Iter last = entries_.begin() + static_cast<std::ptrdiff_t>(hi);
    sortUnlessSorted(first, last, [&](const Entry& a, const Entry& b) {
        if (a.chunk != b.chunk)
            return k.descending ? a.chunk > b.chunk : a.chunk < b.chunk;
        if (a.chunk2 != b.chunk2)
            return k.descending ? a.chunk2 > b.chunk2 : a.chunk2 < b.chunk2;
        if (a.rest != b.rest)
            return k.descending ? a.rest > b.rest : a.rest < b.rest;
        return a.row < b.row;
    });
    eachGroup(
        entries_, lo, hi,
        [](const Entry& a, const Entry& b) { return a.chunk == b.chunk && a.chunk2 == b.chunk2 && a.rest == b.rest; },
        [&](std::size_t i, std::size_t j) {
            const std::uint32_t rest = entries_[i].rest;
            if (rest == kContinues && later && j - i >= kLongRun)
                later->push_back(Stretch{i, j, depth + 1, false});
            else if (rest == kContinues)
                sortRange(i, j, key, depth + 1);
            else if (rest == 0) // NULLs: equal here
                sortRange(i, j, key + 1, 0);
            else // equal weights: accents, case and bytes decide
                sortBy(entries_.begin() + static_cast<std::ptrdiff_t>(i),
                       entries_.begin() + static_cast<std::ptrdiff_t>(j), key, [&](const Entry& a, const Entry& b) {
                           const std::string_view ta = k.column->textAt(a.row), tb = k.column->textAt(b.row);
                           return ta == tb ? 0 : compareText(ta, tb, k.caseInsensitive);
                       });
        });
}

// Sorts by a three-way comparison of key `key`, then hands each run of
// equal rows to the next key.
template <typename Compare> void RowSorter::sortBy(Iter first, Iter last, std::size_t key, Compare cmp) {
    const bool descending = keys_[key].descending;
    sortUnlessSorted(first, last, [&](const Entry& a, const Entry& b) {
        const int r = cmp(a, b);
        if (r != 0)
            return descending ? r > 0 : r < 0;
        return a.row < b.row;
    });
    const auto lo = static_cast<std::size_t>(first - entries_.begin());
    const auto hi = static_cast<std::size_t>(last - entries_.begin());
    eachGroup(
        entries_, lo, hi, [&](const Entry& a, const Entry& b) { return cmp(a, b) == 0; },
        [&](std::size_t i, std::size_t j) { sortRange(i, j, key + 1, 0); });
}

} // namespace kestros
