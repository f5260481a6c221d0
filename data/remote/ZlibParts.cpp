/*
 * Inflates one zlib stream on several threads, using a list of part sizes to know where each part
 * begins in the input and in the output. The frame around the parts is checked first and the
 * offsets are summed up; then the threads draw part numbers from a shared counter and write into
 * separate ranges of one buffer. Each thread also takes the Adler-32 of the parts it inflates, and
 * these sums are joined in order and compared with the stream's own at the end.
 */
#include "data/remote/ZlibParts.h"

#include "data/remote/RemoteErrors.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <limits>
#include <thread>

namespace kestros::remote {
namespace {

constexpr std::size_t kMaxParts = 1 << 16;

bool inflatePart(const unsigned char* in, std::size_t inLength, unsigned char* out, std::size_t outLength) {
    z_stream z{};
    // Negative window bits select raw deflate, since a part has no zlib header or checksum of its
    // own; 15 allows the full 32 KB window.
    if (inflateInit2(&z, -15) != Z_OK)
        return false;
    bool ok = true;
    z.next_in = const_cast<unsigned char*>(in);
    z.next_out = out;
    std::size_t inLeft = inLength, outLeft = outLength;
    unsigned char spare = 0;
    while (ok && (inLeft > 0 || outLeft > 0)) {
        // zlib counts in uInt, so a part longer than that can hold goes through in several steps.
        const uInt inStep = static_cast<uInt>(std::min<std::size_t>(inLeft, std::numeric_limits<uInt>::max()));
        z.avail_in = inStep;
        // Past the announced size, one spare byte: the part must give nothing more.
        const bool spareOnly = outLeft == 0;
        if (spareOnly)
            z.next_out = &spare;
        const uInt outStep =
            spareOnly ? 1 : static_cast<uInt>(std::min<std::size_t>(outLeft, std::numeric_limits<uInt>::max()));
        z.avail_out = outStep;
        const int rc = inflate(&z, Z_SYNC_FLUSH);
        const std::size_t used = inStep - z.avail_in, made = outStep - z.avail_out;
        inLeft -= used;
        if (spareOnly) {
            // Input left once the output is full may only be bytes that yield nothing, such as an
            // empty stored block. The end of the deflate stream fails here too, as a part must not
            // hold the final block.
            ok = made == 0 && used > 0 && rc == Z_OK;
        } else {
            outLeft -= made;
            // Each round must use or make bytes; this also ends the loop when the input runs out
            // before the output is full.
            ok = (rc == Z_OK || rc == Z_BUF_ERROR) && (used > 0 || made > 0);
        }
    }
    inflateEnd(&z);
    return ok;
}

} // namespace

std::optional<std::vector<ZlibPart>> parseZlibParts(std::string_view text) {
    std::vector<ZlibPart> parts;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const std::size_t slash = item.find('/');
        if (slash == std::string_view::npos || parts.size() >= kMaxParts)
            return std::nullopt;
        ZlibPart p;
        const auto a = std::from_chars(item.data(), item.data() + slash, p.compressed);
        const auto b = std::from_chars(item.data() + slash + 1, item.data() + item.size(), p.inflated);
        // Each number must fill its side of the slash, so "10/20x" is refused, as is a number too
        // large for 64 bits. A part may inflate to nothing but cannot take up no input.
        if (a.ec != std::errc() || a.ptr != item.data() + slash || b.ec != std::errc() ||
            b.ptr != item.data() + item.size() || p.compressed == 0)
            return std::nullopt;
        parts.push_back(p);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
        // Without this, "10/20," would end the loop and pass for a complete list.
        if (text.empty())
            return std::nullopt;
    }
    if (parts.empty())
        return std::nullopt;
    return parts;
}

std::optional<InflatedBytes> inflateParts(std::string_view zlib, const std::vector<ZlibPart>& parts,
                                          std::uint64_t maxInflated, unsigned threads) {
    // zlib header, the parts, an empty final block "03 00", the Adler-32.
    std::uint64_t compressed = 0, inflated = 0;
    for (const ZlibPart& p : parts) {
        // Checking each size before adding it keeps compressed at no more than twice zlib.size(),
        // so the sum cannot wrap.
        if (p.compressed > zlib.size() || p.inflated > maxInflated)
            return std::nullopt;
        compressed += p.compressed;
        inflated += p.inflated;
        if (compressed > zlib.size())
            return std::nullopt;
    }
    // Parts 10/20 and 5/7 need 2 + 15 + 2 + 4 = 23 bytes. The exact match also keeps the fixed
    // positions read below inside the stream.
    if (zlib.size() != 2 + compressed + 2 + 4)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(zlib.data());
    // Method 8 is deflate, and the two bytes read as one number must divide by 31: 78 9C is 30876
    // = 31 * 996. Bit 0x20 would call for a preset dictionary, and none is supplied.
    if ((bytes[0] & 0x0F) != 8 || ((bytes[0] << 8) | bytes[1]) % 31 != 0 || (bytes[1] & 0x20) != 0)
        return std::nullopt;
    if (bytes[2 + compressed] != 0x03 || bytes[3 + compressed] != 0x00)
        return std::nullopt;
    if (inflated > maxInflated)
        throw ReplyError("the web server's compressed reply inflates to more than " + std::to_string(maxInflated) +
                         " bytes");

    InflatedBytes out;
    out.size = static_cast<std::size_t>(inflated);
    // This form of new leaves the bytes unset; a result is returned only after each part has
    // filled its range.
    out.data = std::unique_ptr<char[]>(new char[std::max<std::size_t>(out.size, 1)]);
    // For parts 10/20 and 5/7, inAt becomes 2 and 12, outAt 0 and 20.
    std::vector<std::size_t> inAt(parts.size()), outAt(parts.size());
    std::size_t in = 2, o = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        inAt[i] = in;
        outAt[i] = o;
        in += static_cast<std::size_t>(parts[i].compressed);
        o += static_cast<std::size_t>(parts[i].inflated);
    }

    std::vector<uLong> adlers(parts.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> bad{false};
    const auto work = [&] {
        // The atomic counter gives an index to one thread only, so adlers and the output need no
        // lock. After a failure the others stop before their next part.
        for (std::size_t i = next++; i < parts.size() && !bad; i = next++) {
            auto* dst = reinterpret_cast<unsigned char*>(out.data.get()) + outAt[i];
            const auto n = static_cast<std::size_t>(parts[i].inflated);
            if (!inflatePart(bytes + inAt[i], static_cast<std::size_t>(parts[i].compressed), dst, n)) {
                bad = true;
                return;
            }
            adlers[i] = adler32_z(adler32(0, nullptr, 0), dst, n);
        }
    };
    std::vector<std::thread> pool;
    // The calling thread works as well, so count - 1 threads are started; zero threads still means
    // one worker.
    const unsigned count = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(parts.size())));
    for (unsigned t = 1; t < count; ++t)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();
    if (bad)
        return std::nullopt;

    // Adler-32 depends on the order of the bytes, so the sums are joined in part order, whichever
    // thread finished first.
    uLong adler = adler32(0, nullptr, 0);
    for (std::size_t i = 0; i < parts.size(); ++i)
        adler = adler32_combine(adler, adlers[i], static_cast<z_off_t>(parts[i].inflated));
    const std::size_t t = 4 + static_cast<std::size_t>(compressed);
    const uLong expected = (uLong{bytes[t]} << 24) | (uLong{bytes[t + 1]} << 16) | (uLong{bytes[t + 2]} << 8) | bytes[t + 3];
    if (adler != expected)
        return std::nullopt;
    return out;
}

} // namespace kestros::remote
