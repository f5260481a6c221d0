#pragma once

#include "data/table/ColumnBuffer.h"
#include "data/table/TableData.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kestros {

class TextWeights;

// Orders rows by a list of sort keys: NULLs first, numbers and dates by value,
// texts as compareText orders them, equal rows in stored order; a descending
// key reverses its whole order (NULLs last), the stored order still breaking
// ties.
//
// A number, date or time key is turned into an unsigned 64-bit key that orders
// as the value does, and the pairs of key and row are radix sorted. A text key
// is weighed once per row (its base letters, on several threads), and the rows
// are split by their first two weight bytes and then sorted sixteen weight
// bytes at a time (a most-significant-digit sort), the stretches on several
// threads at once; only the rows still tied go on to the next sixteen bytes,
// and rows whose weights are all equal go to compareText for accents, case
// and bytes. Later keys order the rows the first leaves tied.
class RowSorter {
public:
    struct Key {
        const ColumnData* column;
        bool descending;
        bool caseInsensitive;
    };

    explicit RowSorter(std::vector<Key> keys);
    ~RowSorter();
    RowSorter(const RowSorter&) = delete;
    RowSorter& operator=(const RowSorter&) = delete;

    // `rows` must be ascending (as the stored order or a filter leaves them).
    void sort(std::vector<std::uint32_t>& rows);

    // One pass's sixteen weight bytes of a row, as two big-endian numbers.
    // `rest` places a row among those with the same bytes: 0 for NULL, 1 + the
    // bytes left for weights that end within this pass, kContinues beyond.
    struct Entry {
        std::uint64_t chunk;
        std::uint64_t chunk2;
        std::uint32_t rest;
        std::uint32_t row;
    };

private:
    using Entries = ColumnBuffer<Entry>; // filled on several threads, so not zeroed first
    using Iter = Entry*;

    void sortFirstKeyByNumber();
    void sortFirstKeyByText();
    void loadChunks(std::size_t lo, std::size_t hi, std::size_t key, std::size_t depth);
    void sortRange(std::size_t lo, std::size_t hi, std::size_t key, std::size_t depth);
    // Entries [lo, hi) of the first key, to be sorted from pass `depth`.
    struct Stretch {
        std::size_t lo;
        std::size_t hi;
        std::size_t depth;
        bool loaded;     // their chunks for that pass are in
        unsigned digits; // of those chunks, the two-byte digits known equal
    };
    void splitBig(Stretch st, std::size_t big, unsigned threads, std::vector<Stretch>& pieces);
    void sortLoaded(std::size_t lo, std::size_t hi, std::size_t key, std::size_t depth, std::vector<Stretch>* later);
    template <typename Compare> void sortBy(Iter first, Iter last, std::size_t key, Compare cmp);

    std::vector<Key> keys_;
    std::vector<std::unique_ptr<TextWeights>> weights_;
    Entries entries_;
};

} // namespace kestros
