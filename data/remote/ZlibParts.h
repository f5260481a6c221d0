#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A compressed reply of qnv-webserver is one ordinary zlib stream, made of parts
// that each start with a fresh deflate state. The server lists the parts in a
// reply header, so the module can inflate them on several cores at once
// instead of one after the other. Any other zlib reader ignores the header; a
// reply without it, or whose header does not fit its body, is inflated the
// ordinary way.
namespace kestros::remote {

inline constexpr std::string_view kZlibPartsHeader = "X-Kestros-Zlib-Parts";

struct ZlibPart {
    std::uint64_t compressed = 0;
    std::uint64_t inflated = 0;
};

// "c/u,c/u,...": nullopt when the text is not such a list.
std::optional<std::vector<ZlibPart>> parseZlibParts(std::string_view header);

struct InflatedBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};

// Inflates `zlib` (a whole RFC 1950 stream) part by part on up to `threads`
// threads. nullopt when the stream is not laid out as `parts` say or does not
// check out (every part must inflate to its size exactly, and the Adler-32 of
// the whole must match); the caller then inflates it the ordinary way, which
// reports what is wrong. Throws ReplyError when the parts add up to more than
// maxInflated bytes.
std::optional<InflatedBytes> inflateParts(std::string_view zlib, const std::vector<ZlibPart>& parts,
                                          std::uint64_t maxInflated, unsigned threads);

} // namespace kestros::remote
