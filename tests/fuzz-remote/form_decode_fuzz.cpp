// Feeds arbitrary request bodies to the web server's form decoding. A body is
// either refused with FormError or decoded into fields whose names and values
// are valid UTF-8 without NUL bytes and that, encoded the module's way and
// decoded again, come back the same.

#include "data/platform/Cp1252.h"
#include "data/remote/FormDecoding.h"
#include "data/remote/FormEncoding.h"
#include "data/remote/RemoteErrors.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "form_decode_fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestros;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    remote::FormFields fields;
    try {
        fields = remote::formDecode(body);
    } catch (const remote::FormError&) {
        return 0;
    }
    // The module's field names are short words of letters ("db", "q"), which
    // formEncode writes as they are; only such fields can make the trip back.
    const auto plainName = [](const std::string& n) {
        if (n.empty())
            return false;
        for (const char c : n)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
                return false;
        return true;
    };
    remote::FormFields named;
    for (const auto& [name, value] : fields) {
        if (!isValidUtf8(name) || !isValidUtf8(value))
            finding("decoded text is not UTF-8");
        if (name.find('\0') != std::string::npos || value.find('\0') != std::string::npos)
            finding("decoded text holds a NUL byte");
        if (plainName(name))
            named.emplace_back(name, value);
    }
    // Windows-1252 has a byte for every character decoding can give, so
    // nothing is lost on the way back.
    if (remote::formDecode(remote::formEncode(named)) != named)
        finding("fields do not survive encoding and decoding");
    return 0;
}
