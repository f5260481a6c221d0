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
void eachGroup(const ColumnBuffer<RowSorter::Entry>& entries, std::size_t lo, std::size_t hi, Same same, Then then) {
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
// The rows a thread takes at a time in the passes over every entry.
constexpr std::size_t kRowsPerPiece = 16384;
constexpr std::uint32_t kContinues = kPassBytes + 2;
// Runs this long are worth a wave of their own.
constexpr std::size_t kLongRun = 8192;

// Runs work(from, to) over [0, n) in pieces of kRowsPerPiece on several
// threads: the passes over every row, whose first writes also take the
// fresh memory's page faults, which one thread would take one by one.
template <typename Work> void forEachPiece(std::size_t n, const Work& work) {
    forEachInParallel((n + kRowsPerPiece - 1) / kRowsPerPiece, workThreads(n, 4 * kRowsPerPiece),
                      [&](std::size_t piece) { work(piece * kRowsPerPiece, std::min(n, (piece + 1) * kRowsPerPiece)); });
}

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
        forEachPiece(n, [&](std::size_t from, std::size_t to) {
            for (std::size_t row = from; row < to; ++row) {
                const auto [start, end] = c.offsets().span(row);
                char* const begin = bytes_.get() + 2 * std::size_t{start};
                const std::string_view text(c.chars().data() + start, end - start);
                places_[row] = Place{
                    start, c.isNull(row) ? 0 : static_cast<std::uint32_t>(writePrimaryWeights(text, begin) - begin)};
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
    entries_.resizeForOverwrite(rows.size());
    forEachPiece(rows.size(), [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            entries_[i] = Entry{0, 0, 0, rows[i]};
    });
    if (!keys_.empty()) { // without keys, the stored order it is
        if (weights_[0])
            sortFirstKeyByText();
        else if (!keys_[0].column->isVariable())
            sortFirstKeyByNumber();
        else
            sortRange(0, entries_.size(), 0, 0);
    }
    forEachPiece(rows.size(), [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            rows[i] = entries_[i].row;
    });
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
    const unsigned threads = workThreads(n, 4 * kRowsPerPiece);
    std::vector<Stretch> wave;
    splitBig(Stretch{0, n, 0, false, 0}, n, threads, wave); // one split, by the first two bytes
    // The stretches go to the threads in waves: a wave sorts its stretches,
    // and the long runs they leave tied, to be sorted on the next sixteen
    // bytes, make the next wave, so that one long run does not keep a thread
    // busy while the others wait. A stretch too long for one thread to sort
    // in the time the others sort the rest is split further first, each
    // split on all the threads.
    while (!wave.empty()) {
        std::size_t total = 0;
        for (const Stretch& st : wave)
            total += st.hi - st.lo;
        const std::size_t big = std::max<std::size_t>(kLongRun, total / (2 * threads));
        std::vector<Stretch> ready;
        for (const Stretch& st : wave) {
            if (threads > 1 && st.hi - st.lo > big)
                splitBig(st, big, threads, ready);
            else
                ready.push_back(st);
        }
        // The longest first, so that no thread is left with a long one at the end.
        std::sort(ready.begin(), ready.end(), [](const Stretch& a, const Stretch& b) { return a.hi - a.lo > b.hi - b.lo; });
        std::vector<std::vector<Stretch>> left(ready.size());
        forEachInParallel(ready.size(), threads, [&](std::size_t i) {
            const Stretch& st = ready[i];
            if (!st.loaded)
                loadChunks(st.lo, st.hi, 0, st.depth);
            sortLoaded(st.lo, st.hi, 0, st.depth, threads > 1 ? &left[i] : nullptr);
        });
        wave.clear();
        for (const auto& l : left)
            wave.insert(wave.end(), l.begin(), l.end());
    }
}

// Loads a stretch's chunks (on several threads) if they are not in, and
// splits it by the next two bytes of its chunks, and its pieces longer than
// `big` again, while bytes are left: a stable counting sort, each on several
// threads. Pieces of one row are in place already.
void RowSorter::splitBig(Stretch st, std::size_t big, unsigned threads, std::vector<Stretch>& pieces) {
    if (!st.loaded) {
        forEachInParallel((st.hi - st.lo + kRowsPerPiece - 1) / kRowsPerPiece, threads, [&](std::size_t piece) {
            loadChunks(st.lo + piece * kRowsPerPiece, std::min(st.hi, st.lo + (piece + 1) * kRowsPerPiece), 0,
                       st.depth);
        });
        st.loaded = true;
    }
    // The first two bytes on which the rows differ: the stretch is split on
    // those, at once (texts often share whole words).
    constexpr unsigned kDigits = 8; // two bytes each, of chunk and chunk2
    const Entry& front = entries_[st.lo];
    std::vector<std::pair<std::uint64_t, std::uint64_t>> differ(
        (st.hi - st.lo + kRowsPerPiece - 1) / kRowsPerPiece);
    forEachInParallel(differ.size(), threads, [&](std::size_t piece) {
        std::uint64_t d = 0, d2 = 0;
        for (std::size_t i = st.lo + piece * kRowsPerPiece; i < std::min(st.hi, st.lo + (piece + 1) * kRowsPerPiece); ++i) {
            d |= entries_[i].chunk ^ front.chunk;
            d2 |= entries_[i].chunk2 ^ front.chunk2;
        }
        differ[piece] = {d, d2};
    });
    std::uint64_t inChunk = 0, inChunk2 = 0;
    for (const auto& [x, y] : differ) {
        inChunk |= x;
        inChunk2 |= y;
    }
    const unsigned digit = inChunk != 0    ? static_cast<unsigned>(std::countl_zero(inChunk)) / 16
                           : inChunk2 != 0 ? kDigits / 2 + static_cast<unsigned>(std::countl_zero(inChunk2)) / 16
                                           : kDigits;
    if (digit == kDigits) { // the same sixteen bytes throughout
        pieces.push_back(st);
        return;
    }
    const bool descending = keys_[0].descending;
    const auto bucketOf = [digit, descending](const Entry& e) {
        const std::uint64_t word = digit < kDigits / 2 ? e.chunk : e.chunk2;
        const auto d = static_cast<std::size_t>((word >> (48 - 16 * (digit % (kDigits / 2)))) & 0xFFFF);
        return descending ? 0xFFFF - d : d;
    };
    // Each part of the stretch is counted on its own, then written after the
    // parts before it, bucket by bucket.
    constexpr std::size_t kBuckets = 0x10000;
    const std::size_t m = st.hi - st.lo;
    const unsigned parts = std::min(threads, workThreads(m, 4 * kRowsPerPiece));
    const std::size_t perPart = (m + parts - 1) / parts;
    const auto partBounds = [&](std::size_t p) {
        return std::pair{st.lo + std::min(m, p * perPart), st.lo + std::min(m, (p + 1) * perPart)};
    };
    std::vector<std::vector<std::uint32_t>> at(parts, std::vector<std::uint32_t>(kBuckets, 0));
    forEachInParallel(parts, parts, [&](std::size_t p) {
        const auto [from, to] = partBounds(p);
        for (std::size_t i = from; i < to; ++i)
            ++at[p][bucketOf(entries_[i])];
    });
    std::vector<std::size_t> starts(kBuckets + 1, 0);
    for (std::size_t b = 0; b < kBuckets; ++b) {
        std::size_t next = starts[b];
        for (auto& part : at)
            next += std::exchange(part[b], static_cast<std::uint32_t>(next));
        starts[b + 1] = next;
    }
    Entries split;
    split.resizeForOverwrite(m);
    forEachInParallel(parts, parts, [&](std::size_t p) {
        std::vector<std::uint32_t>& into = at[p];
        const auto [from, to] = partBounds(p);
        for (std::size_t i = from; i < to; ++i)
            split[into[bucketOf(entries_[i])]++] = entries_[i];
    });
    if (m == entries_.size()) {
        entries_ = std::move(split);
    } else {
        forEachPiece(m, [&](std::size_t from, std::size_t to) {
            std::copy(split.begin() + from, split.begin() + to, entries_.begin() + st.lo + from);
        });
    }
    for (std::size_t b = 0; b < kBuckets; ++b) {
        const Stretch piece{st.lo + starts[b], st.lo + starts[b + 1], st.depth, true, digit + 1};
        if (piece.hi - piece.lo > big)
            splitBig(piece, big, threads, pieces);
        else if (piece.hi - piece.lo > 1)
            pieces.push_back(piece);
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
                later->push_back(Stretch{i, j, depth + 1, false, 0});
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
