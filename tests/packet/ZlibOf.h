#pragma once

#include <zlib.h>

#include <string>
#include <string_view>

namespace kestros::test {

// `bytes` as one zlib stream, as the web server compresses a reply.
inline std::string zlibOf(std::string_view bytes, int level = Z_DEFAULT_COMPRESSION) {
    uLongf n = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(n, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), level);
    out.resize(n);
    return out;
}

} // namespace kestros::test
