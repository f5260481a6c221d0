#include "data/remote/FormEncoding.h"

#include "data/platform/Cp1252.h"

namespace kestros::remote {

std::string formEncodeValue(const std::string& utf8Value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : utf8ToCp1252(utf8Value)) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) {
            out += ch;
        } else if (b == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    }
    return out;
}

std::string formEncode(const FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        body += name;
        body += '=';
        body += formEncodeValue(value);
        body += '&';
    }
    return body;
}

} // namespace kestros::remote
