#include "webserver/PacketCompressor.h"

#include "data/packet/PacketPieces.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace kestros::webserver {

// One raw deflate stream whose output can be spliced into a larger stream: it
// is ended with a sync flush (byte-aligned, never the final block).
// A part of the stream restarts the deflate state, so it can be inflated
// without the parts before it. Parts of a few MiB keep many cores busy on the
// client while costing a few bytes each.
constexpr std::size_t kPartInput = std::size_t{4} << 20;

struct Part {
    std::uint64_t compressed;
    std::uint64_t inflated;
};

// One raw deflate stream whose output can be spliced into a larger stream: it
// is ended with a sync flush (byte-aligned, never the final block), and every
// kPartInput bytes of input it restarts its state with a full flush.
class PacketCompressor::Stream {
public:
    explicit Stream(int level) {
        if (deflateInit2(&z_, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("zlib could not be started");
    }
    ~Stream() { deflateEnd(&z_); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    void feed(const char* data, std::size_t n) {
        adler_ = adler32_z(adler_, reinterpret_cast<const Bytef*>(data), n);
        length_ += n;
        while (n > 0) {
            const std::size_t step = std::min(n, kPartInput - partInput_);
            run(data, step, Z_NO_FLUSH);
            partInput_ += step;
            data += step;
            n -= step;
            if (partInput_ == kPartInput)
                endPart(Z_FULL_FLUSH);
        }
    }
    // Ends the stream on a byte boundary and hands over what it wrote.
    std::string take() {
        if (partInput_ > 0 || parts_.empty())
            endPart(Z_SYNC_FLUSH);
        out_.resize(used_);
        return std::move(out_);
    }
    uLong adler() const { return adler_; }
    std::uint64_t length() const { return length_; }
    const std::vector<Part>& parts() const { return parts_; }

private:
    void endPart(int flush) {
        run(nullptr, 0, flush);
        parts_.push_back(Part{used_ - partStart_, partInput_});
        partStart_ = used_;
        partInput_ = 0;
    }
    void run(const char* data, std::size_t n, int flush) {
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z_.avail_in = static_cast<uInt>(n);
        do {
            if (out_.size() - used_ < 64 * 1024)
                out_.resize(std::max<std::size_t>(out_.size() * 2, 256 * 1024));
            z_.next_out = reinterpret_cast<Bytef*>(out_.data() + used_);
            const std::size_t room = out_.size() - used_;
            z_.avail_out = static_cast<uInt>(std::min<std::size_t>(room, std::numeric_limits<uInt>::max()));
            const uInt before = z_.avail_out;
            deflate(&z_, flush);
            used_ += before - z_.avail_out;
        } while (z_.avail_out == 0 || z_.avail_in > 0);
    }

    z_stream z_{};
    std::string out_;
    std::size_t used_ = 0;
    std::size_t partStart_ = 0;
    std::size_t partInput_ = 0;
    std::vector<Part> parts_;
    uLong adler_ = adler32(0, nullptr, 0);
    std::uint64_t length_ = 0;
};

struct PacketCompressor::ColumnStreams {
    std::unique_ptr<Stream> values;  // fixed-width values, or text offsets
    std::unique_ptr<Stream> text;    // text bytes; none for fixed-width columns
    std::size_t rowsDone = 0;
    bool started = false;
};

PacketCompressor::PacketCompressor(int level) : level_(level) {}
PacketCompressor::~PacketCompressor() = default;

void PacketCompressor::update(const TableData& table) {
    if (columns_.empty())
        for (const ColumnData& c : table.columns) {
            auto s = std::make_unique<ColumnStreams>();
            s->values = std::make_unique<Stream>(level_);
            if (c.isVariable())
                s->text = std::make_unique<Stream>(level_);
            columns_.push_back(std::move(s));
        }
    const std::size_t rows = table.rowCount;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const ColumnData& c = table.columns[i];
        ColumnStreams& s = *columns_[i];
        if (!c.isVariable()) {
            const std::size_t w = c.width();
            s.values->feed(c.fixedBytes().data() + s.rowsDone * w, (rows - s.rowsDone) * w);
            bytesIn_ += (rows - s.rowsDone) * w;
        } else {
            const auto& offsets = c.offsets();
            // The section's offsets start with the 0 before the first row.
            const std::size_t first = s.started ? s.rowsDone + 1 : 0;
            s.values->feed(reinterpret_cast<const char*>(offsets.data() + first), (rows + 1 - first) * 4);
            const std::size_t from = offsets[s.rowsDone];
            s.text->feed(c.chars().data() + from, offsets[rows] - from);
            bytesIn_ += (rows + 1 - first) * 4 + offsets[rows] - from;
        }
        s.started = true;
        s.rowsDone = rows;
    }
}

std::string PacketCompressor::finish(const TableData& table) {
    update(table);

    std::string out = "\x78\x01"; // deflate, 32 KiB window, fastest level
    uLong adler = adler32(0, nullptr, 0);
    parts_.clear();
    const auto append = [&](Stream& s) {
        const uLong partAdler = s.adler();
        const auto partLength = static_cast<z_off_t>(s.length());
        out += s.take();
        adler = adler32_combine(adler, partAdler, partLength);
        for (const Part& p : s.parts()) {
            if (!parts_.empty())
                parts_ += ',';
            parts_ += std::to_string(p.compressed) + "/" + std::to_string(p.inflated);
        }
    };
    const auto appendSmall = [&](const std::string& bytes) {
        Stream s(level_);
        s.feed(bytes.data(), bytes.size());
        append(s);
    };

    appendSmall(packet::prologue(table));
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        appendSmall(packet::sectionPrefix(table.columns[i], table.rowCount));
        append(*columns_[i]->values);
        if (columns_[i]->text)
            append(*columns_[i]->text);
    }
    out += std::string("\x03\x00", 2); // an empty final block
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((adler >> shift) & 0xFF);
    columns_.clear();
    return out;
}

} // namespace kestros::webserver
