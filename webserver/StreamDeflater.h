#pragma once

#include <zlib.h>

#include <functional>
#include <string>
#include <string_view>

namespace kestros::webserver {

// Compresses a body into one zlib stream (RFC 1950) while it is being written,
// handing the compressed bytes on in pieces of a fair size, so a large reply
// leaves compressed as it is made instead of after it is whole.
class StreamDeflater {
public:
    // `out` takes each compressed piece and returns false once nobody takes
    // more; write() and finish() then return false too. level: zlib's 1 to 9.
    StreamDeflater(int level, std::function<bool(std::string_view)> out);
    ~StreamDeflater();
    StreamDeflater(const StreamDeflater&) = delete;
    StreamDeflater& operator=(const StreamDeflater&) = delete;

    bool write(std::string_view bytes);
    // Ends the stream (its last block and Adler-32) and hands on what remains.
    bool finish();

private:
    bool run(std::string_view bytes, int flush);

    z_stream z_{};
    std::function<bool(std::string_view)> out_;
    std::string buffer_;
};

} // namespace kestros::webserver
